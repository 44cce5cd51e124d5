#include "framework/window/Cursor.h"

#include "framework/gfx/Image.h"

#include <QPixmap>

#include <cstdint>
#include <map>

namespace {

// Picture cursors are numbered from here up, far above the standard ids.
constexpr std::uintptr_t FIRST_PICTURE_CURSOR = 0x10000;

struct CursorTable
{
    std::map<std::uintptr_t, QCursor> cursors;
    std::uintptr_t next = FIRST_PICTURE_CURSOR;
};

CursorTable& Table()
{
    static CursorTable table;
    return table;
}

std::uintptr_t Number(HCURSOR cursor)
{
    return reinterpret_cast<std::uintptr_t>(cursor);
}

Qt::CursorShape StandardShape(std::uintptr_t id)
{
    switch (id) {
    case IDC_HAND:
        return Qt::PointingHandCursor;
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case IDC_SIZENWSE:
        return Qt::SizeFDiagCursor;
    case IDC_SIZENESW:
        return Qt::SizeBDiagCursor;
    case IDC_SIZEWE:
        return Qt::SizeHorCursor;
    case IDC_SIZENS:
        return Qt::SizeVerCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

HCURSOR CreateCursorFromFile(const std::string& path, int hotX, int hotY)
{
    const CImage picture(path);
    if (picture.IsNull() || hotX < 0 || hotY < 0 || hotX >= picture.GetWidth() || hotY >= picture.GetHeight()) {
        return nullptr;
    }
    CursorTable& table = Table();
    const std::uintptr_t id = table.next++;
    table.cursors.emplace(id, QCursor(QPixmap::fromImage(picture.Image()), hotX, hotY));
    return reinterpret_cast<HCURSOR>(id);
}

BOOL DestroyCursor(HCURSOR cursor)
{
    return Table().cursors.erase(Number(cursor)) == 1 ? TRUE : FALSE;
}

QCursor CursorForHandle(HCURSOR cursor)
{
    const std::uintptr_t id = Number(cursor);
    const CursorTable& table = Table();
    if (const auto found = table.cursors.find(id); found != table.cursors.end()) {
        return found->second;
    }
    return QCursor(StandardShape(id));
}
