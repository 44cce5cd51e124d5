#include "trimmer/ui/SlideRecordEdits.h"

#include <algorithm>

namespace trimmer {

std::vector<SlideRecord>::iterator CSlideRecordEdits::FindFirst(const std::string& time, const std::string& rowId)
{
    return std::find_if(m_records.begin(), m_records.end(),
                        [&](const SlideRecord& record) { return RecordBelongsTo(record, time, rowId); });
}

SNodeOperation CSlideRecordEdits::CommitTitle(int row, const std::string& time, const std::string& rowId,
                                              const std::string& oldTitle, const std::string& title)
{
    SNodeOperation operation;
    operation.row = row;
    const auto found = FindFirst(time, rowId);
    if (found != m_records.end()) {
        operation.kind = SNodeOperation::EKind::Modify;
        operation.time = found->time;
        operation.title = oldTitle;
        operation.newTitle = title;
        operation.id = RowIdOf(found->id);
        const SlideRecord renamed{RenamedId(found->id), title, found->time};
        m_records.erase(found);
        m_records.push_back(renamed);
        return operation;
    }
    // A node made here (also in a chapter that had no slides at all).
    operation.kind = SNodeOperation::EKind::Add;
    operation.time = time;
    operation.title = title;
    operation.id = NEW_ID;
    const auto same = std::find_if(m_records.begin(), m_records.end(), [&time](const SlideRecord& record) {
        return record.id == NEW_ID && record.time == time;
    });
    if (same != m_records.end()) {
        m_records.erase(same);
    }
    m_records.push_back(SlideRecord{NEW_ID, title, time});
    return operation;
}

std::string CSlideRecordEdits::RemoveRow(const std::string& time, const std::string& rowId)
{
    std::string firstId;
    for (auto it = m_records.begin(); it != m_records.end();) {
        if (RecordBelongsTo(*it, time, rowId)) {
            if (firstId.empty()) {
                firstId = it->id;
            }
            it = m_records.erase(it);
        } else {
            ++it;
        }
    }
    return firstId;
}

void CSlideRecordEdits::Remove(const std::string& time, const std::string& rowId, const std::string& title)
{
    auto found = m_records.end();
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (!RecordBelongsTo(*it, time, rowId)) {
            continue;
        }
        if (it->title == title) {
            found = it;
            break;
        }
        if (found == m_records.end()) {
            found = it;
        }
    }
    if (found != m_records.end()) {
        m_records.erase(found);
    }
}

void CSlideRecordEdits::Retitle(const std::string& time, const std::string& rowId, const std::string& title)
{
    const auto found = FindFirst(time, rowId);
    if (found != m_records.end()) {
        found->title = title;
    }
}

void CSlideRecordEdits::Add(const std::string& recordId, const std::string& title, const std::string& time)
{
    m_records.push_back(SlideRecord{recordId, title, time});
}

bool CSlideRecordEdits::RecordBelongsTo(const SlideRecord& record, const std::string& time, const std::string& rowId)
{
    return record.time == time && RowIdOf(record.id) == rowId;
}

std::string CSlideRecordEdits::RowIdOf(const std::string& recordId)
{
    if (recordId.size() > 1 && recordId[0] == '0') {
        return recordId.substr(1);
    }
    return recordId;
}

std::string CSlideRecordEdits::RenamedId(const std::string& recordId)
{
    if (recordId.size() > 1 && recordId[0] == '0') {
        return recordId;
    }
    return "0" + recordId;
}

std::string CSlideRecordEdits::CleanTitle(const std::string& title)
{
    std::string clean;
    clean.reserve(title.size());
    for (char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            clean += c;
        }
    }
    return clean;
}

} // namespace trimmer
