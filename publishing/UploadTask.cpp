#include "publishing/UploadTask.h"

#include "publishing/BlockRequestBody.h"
#include "publishing/EndpointSettings.h"
#include "publishing/TavroYunApi.h"

#include "framework/system/AsciiText.h"
#include "framework/system/DirectoryWalker.h"
#include "framework/system/JsonText.h"
#include "framework/system/Path.h"
#include "framework/system/TimeText.h"
#include "publishing/LogCollect.h"

#include <glog/logging.h>
#include <json/json.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

namespace {

constexpr std::size_t BLOCKS_PER_REQUEST = 2;
constexpr auto PROGRESS_INTERVAL = std::chrono::seconds(1);
constexpr auto PAUSE_SLICE = std::chrono::milliseconds(50);

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

void InterruptiblePause(std::chrono::milliseconds duration, const std::atomic<bool>& stop)
{
    auto end = std::chrono::steady_clock::now() + duration;
    while (!stop.load()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(PAUSE_SLICE, end - now));
    }
}

// lstat, with the message the upload has always printed when it fails.
bool StatEntry(const std::string& path, struct stat& status, bool followLink)
{
    int result = followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    if (result == 0)
        return true;
    std::fprintf(stderr, "'stat' failed for '%s': %s.\n", path.c_str(), std::strerror(errno));
    return false;
}

bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// All digits, then one of the suffixes the clip editor gives a chapter's
// copies while it saves or restores an edit.
bool IsChapterCopyName(std::string_view name)
{
    for (std::string_view suffix : {"_backup", "_backup.tmp", ".restore.tmp", ".old"}) {
        if (EndsWith(name, suffix) && AllDigits(name.substr(0, name.size() - suffix.size())))
            return true;
    }
    return false;
}

// prefix, digits, ".mp4": a piece the clip editor cuts before it joins them.
bool IsCutPieceName(std::string_view name, std::string_view prefix)
{
    static constexpr std::string_view EXTENSION = ".mp4";
    if (name.size() <= prefix.size() + EXTENSION.size() || name.substr(0, prefix.size()) != prefix ||
        !EndsWith(name, EXTENSION))
        return false;
    return AllDigits(name.substr(prefix.size(), name.size() - prefix.size() - EXTENSION.size()));
}

// "." + name + "." + six letters or digits: what mkstemp makes of an atomic
// write's pattern.
bool IsAtomicWriteTemporary(std::string_view name)
{
    static constexpr std::size_t RANDOM = 6;
    if (name.size() < RANDOM + 3 || name.front() != '.' || name[name.size() - RANDOM - 1] != '.')
        return false;
    return std::all_of(name.end() - RANDOM, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Walks the files an upload of folder sends: regular files only, what
// CUploadTask::IsLeftOut names left out. visit gets each file's path and
// status and returns false to end the walk.
template <typename Visit>
void WalkUploadFiles(const std::string& folder, const std::function<bool()>& keepGoing, Visit visit)
{
    DirectoryWalker walker(folder);
    bool isFolder = false;
    bool enter = true;
    std::string path;
    while (keepGoing() && walker.Next(&isFolder, path, enter)) {
        enter = true;
        if (isFolder) {
            enter = !CUploadTask::IsLeftOut(path, true);
            continue;
        }
        if (CUploadTask::IsLeftOut(path, false)) {
            LOG(INFO) << "Skipped (left behind by an edit or a write): " << path;
            continue;
        }
        struct stat status
        {
        };
        if (!StatEntry(path, status, false))
            continue;
        if (!S_ISREG(status.st_mode)) {
            LOG(INFO) << "Skipped (not a regular file): " << path;
            continue;
        }
        if (!visit(path, status))
            return;
    }
}

} // namespace

// The state of one file's upload across its passes.
struct CUploadTask::FileUpload
{
    std::string localPath;
    std::string remotePath;
    std::vector<FileBlock> blocks;
    std::optional<Sha1Digest> fileHash;
    std::uint64_t lengthBytes = 0;
    FilePointer file;
    int attemptsLeft = 0;

    std::vector<FileBlock*> BlocksWithoutId()
    {
        std::vector<FileBlock*> missing;
        for (FileBlock& block : blocks) {
            if (!block.m_pId)
                missing.push_back(&block);
        }
        return missing;
    }
};

CUploadTask::CUploadTask(std::shared_ptr<CTavroYunApi> api, std::string localPath, std::string courseName,
                         IMessagePoster* owner, UploadTaskOptions options)
    : m_api(std::move(api)), m_pOwner(owner), m_strRemoteDir(std::move(courseName)),
      m_strLocalPath(std::move(localPath)), m_options(std::move(options))
{
    if (!m_options.pause)
        m_options.pause = InterruptiblePause;
    if (!m_options.clock)
        m_options.clock = [] { return UploadTaskOptions::Clock::now(); };
    if (!m_options.sharePage)
        m_options.sharePage = CEndpointSettings::Load().SharePage();
    m_nTotalBytes = GetPathSize(m_strLocalPath);
}

CUploadTask::~CUploadTask()
{
    m_bStopping.store(true);
    if (!m_pThread.joinable())
        return;
    // A receiver that deletes the task while the worker is still inside Post
    // would otherwise wait for itself; the worker touches nothing afterwards.
    if (m_pThread.get_id() == std::this_thread::get_id())
        m_pThread.detach();
    else
        m_pThread.join();
}

int CUploadTask::start()
{
    LOG(INFO) << "CUploadTask::start";
    if (m_api == nullptr || !m_api->IsLogin()) {
        LOG(INFO) << "this->m_api ==NULL 或 this->m_api->IsLogin()";
        return 0;
    }
    if (m_state.load() == TS_FINISHED)
        return 1;
    if (m_pThread.joinable()) {
        if (m_state.load() != TS_FAILED)
            return 0;
        // The failed run has posted its completion and is returning.
        m_pThread.join();
    }
    m_bStopping.store(false);
    m_bAbort = false;
    m_bLoginExpired = false;
    m_nDoneBytes = 0;
    m_nCommittedBytes = 0;
    m_failedFiles.clear();
    m_strError.clear();
    m_strShareUrl.clear();
    m_state.store(TS_RUNNING);
    m_tLastProgress = m_options.clock();
    m_pThread = std::thread([this] { upload_thread(); });
    return 1;
}

int CUploadTask::stop()
{
    LOG(INFO) << "CUploadTask::stop";
    // Only the state is read here (never the thread object), so a stop asked
    // from inside a progress message on the worker is safe too.
    const int current = m_state.load();
    if (current == TS_CREATED || current == TS_FINISHED)
        return 1;
    m_bStopping.store(true);
    int state = TS_RUNNING;
    if (m_state.compare_exchange_strong(state, TS_STOP_REQUESTED))
        return 1;
    // The worker has already ended (or is posting its end): the run counts as
    // stopped, unless it finished.
    if (state == TS_FAILED)
        m_state.compare_exchange_strong(state, TS_STOPPING);
    return 1;
}

void CUploadTask::upload_thread()
{
    int finalState = RunUpload();
    m_state.store(finalState);
    IMessagePoster* owner = m_pOwner;
    // The receiver may delete this task as soon as the message is queued.
    if (owner != nullptr &&
        !owner->Post(WM_UPLOAD_COMPLETE, reinterpret_cast<WPARAM>(static_cast<IUploadTask*>(this)), 0))
        LOG(ERROR) << "WM_UPLOAD_COMPLETE could not be posted";
}

int CUploadTask::RunUpload()
{
    LOG(INFO) << "upload_thread";
    std::string path = CPath::WithoutTrailingSeparator(m_strLocalPath);
    struct stat status
    {
    };
    bool exists = ::stat(path.c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode))
        return UploadFolder(path);
    if (exists && S_ISREG(status.st_mode))
        return UploadSingleFile(path);
    LOG(ERROR) << "Invalid Path!!!";
    if (Stopping()) {
        LOG(INFO) << "cb_ut->stopping";
        return TS_STOPPING;
    }
    return TS_FAILED;
}

int CUploadTask::UploadFolder(const std::string& folder)
{
    std::optional<int> ended;
    WalkUploadFiles(
        folder, [this] { return !Stopping(); },
        [&](const std::string& path, const struct stat&) {
            // The entry's path after the course folder starts with "/".
            std::string remotePath = m_strRemoteDir + path.substr(folder.size());
            FileResult result = UploadFile(path, remotePath);
            if (Stopping())
                return false;
            if (m_bLoginExpired) {
                ended = EndWithExpiredLogin();
                return false;
            }
            if (m_bAbort) {
                m_bAbort = false;
                LOG(ERROR) << "!!Error!! when upload " << path;
                m_strError = "!!Error!! when upload " + remotePath;
                ended = TS_FAILED;
                return false;
            }
            if (result == FileResult::FAILED)
                m_failedFiles.push_back(remotePath);
            m_nCommittedBytes = m_nDoneBytes;
            return true;
        });
    if (Stopping()) {
        LOG(INFO) << "cb_ut->stopping";
        return TS_STOPPING;
    }
    if (ended)
        return *ended;

    if (!m_failedFiles.empty()) {
        std::string names;
        for (const std::string& name : m_failedFiles)
            names += (names.empty() ? "" : ", ") + name;
        m_strError = "Files not uploaded: " + names;
        LOG(ERROR) << m_strError;
        return TS_FAILED;
    }
    return CreateShare();
}

int CUploadTask::UploadSingleFile(const std::string& path)
{
    FileResult result = UploadFile(path, m_strRemoteDir);
    if (Stopping()) {
        LOG(INFO) << "cb_ut->stopping";
        return TS_STOPPING;
    }
    if (m_bLoginExpired)
        return EndWithExpiredLogin();
    if (result == FileResult::FAILED) {
        LOG(ERROR) << "上传失败或停止上传";
        m_strError = "Files not uploaded: " + m_strRemoteDir;
        return TS_FAILED;
    }
    LOG(INFO) << "上传完成! localpath = " << path << ", remotepath = " << m_strRemoteDir;
    return TS_FINISHED;
}

int CUploadTask::CreateShare()
{
    HttpReply reply = m_api->CreateShare("", CAsciiText::ToLower(m_strRemoteDir), &m_bStopping);
    LOG(INFO) << reply.body;
    if (Stopping() && reply.status != 200) {
        LOG(INFO) << "cb_ut->stopping";
        return TS_STOPPING;
    }
    if (SessionEnded(reply))
        return EndWithExpiredLogin();

    Json::Value root;
    const bool parsed = CJsonText::Parse(reply.body, root);
    const Json::Value* shareId = parsed && root.isObject() ? root.find("shareid", "shareid" + 7) : nullptr;
    if (shareId == nullptr || !(shareId->isString() || shareId->isIntegral())) {
        m_strError = "Parse share response failed.";
        return TS_FAILED;
    }
    std::string id(CAsciiText::Trim(shareId->asString()));
    if (id.empty()) {
        m_strError = "Share ID is not found.";
        return TS_FAILED;
    }
    LOG(INFO) << "Shared ID: " << id;
    const std::string& page = *m_options.sharePage;
    m_strShareUrl = page.empty() ? std::string() : page + "/cloud/" + id;
    return TS_FINISHED;
}

CUploadTask::FileResult CUploadTask::UploadFile(const std::string& localFile, const std::string& remotePath)
{
    FileUpload upload;
    upload.localPath = localFile;
    upload.remotePath = remotePath;
    upload.attemptsLeft = m_options.attempts;
    for (;;) {
        if (Stopping()) {
            LOG(INFO) << "cb_ut->stopping";
            return FileResult::STOPPED;
        }
        PassResult result = PassResult::FAILED;
        try {
            result = UploadPass(upload);
        } catch (const std::exception& error) {
            LOG(ERROR) << "Exception: " << error.what() << " (" << localFile << ")";
        }
        switch (result) {
        case PassResult::STORED:
            return FileResult::STORED;
        case PassResult::STOPPED:
            return FileResult::STOPPED;
        case PassResult::FAILED:
            return FileResult::FAILED;
        case PassResult::RETRY_FROM_SCRATCH:
            upload.blocks.clear();
            upload.fileHash.reset();
            break;
        case PassResult::RETRY:
            break;
        }

        // Every way back to the hash offer costs an attempt and a pause, so a
        // service that never confirms a block cannot make the task spin.
        upload.file.reset();
        m_nDoneBytes = m_nCommittedBytes;
        if (upload.attemptsLeft <= 0) {
            m_bAbort = true;
            LOG(ERROR) << "Try Failed. Quit upload thread.";
            QueueEvent("Attempts have been used up");
            return FileResult::FAILED;
        }
        --upload.attemptsLeft;
        LOG(ERROR) << "try__" << (m_options.attempts - upload.attemptsLeft);
        Pause();
    }
}

CUploadTask::PassResult CUploadTask::UploadPass(FileUpload& upload)
{
    if (!upload.fileHash) {
        if (std::optional<PassResult> ended = ReadBlocks(upload))
            return *ended;
    }
    if (Stopping())
        return PassResult::STOPPED;
    if (std::optional<PassResult> ended = OfferHash(upload))
        return *ended;

    if (Stopping()) {
        LOG(INFO) << "Stop.";
        return PassResult::STOPPED;
    }
    if (std::optional<PassResult> ended = QueryHeldBlocks(upload))
        return *ended;

    if (Stopping()) {
        LOG(INFO) << "Stop.";
        return PassResult::STOPPED;
    }
    if (!upload.file && !OpenFile(upload))
        return PassResult::FAILED;
    for (const FileBlock& block : upload.blocks) {
        if (block.m_pId)
            m_nDoneBytes += block.m_nSize;
    }
    if (std::optional<PassResult> ended = SendBlocks(upload))
        return *ended;
    return JoinBlocks(upload);
}

bool CUploadTask::OpenFile(FileUpload& upload)
{
    upload.file.reset(std::fopen(upload.localPath.c_str(), "rb"));
    if (upload.file)
        return true;
    LOG(ERROR) << "打开文件失败: " << upload.localPath;
    QueueEvent("openFail");
    return false;
}

// Each step below answers nothing when the pass goes on to the next step.

std::optional<CUploadTask::PassResult> CUploadTask::ReadBlocks(FileUpload& upload)
{
    if (!OpenFile(upload))
        return PassResult::FAILED;
    LOG(INFO) << "打开文件: " << upload.localPath;
    upload.blocks.clear();
    BlockReadResult read = ReadFileBlocks(upload.file.get(), upload.blocks, upload.lengthBytes, &m_bStopping);
    if (read == BlockReadResult::STOPPED)
        return PassResult::STOPPED;
    if (read == BlockReadResult::READ_ERROR) {
        LOG(ERROR) << "Read error: " << upload.localPath;
        QueueEvent("openFail");
        return PassResult::FAILED;
    }
    upload.fileHash = FileHashOf(upload.blocks);
    return std::nullopt;
}

std::optional<CUploadTask::PassResult> CUploadTask::OfferHash(FileUpload& upload)
{
    HttpReply reply = m_api->UploadWithHash(upload.remotePath, *upload.fileHash, &m_bStopping);
    if (SessionEnded(reply))
        return PassResult::FAILED;
    switch (reply.status) {
    case 200:
        ReportProgress(upload.lengthBytes);
        LOG(INFO) << "秒传";
        return PassResult::STORED;
    case 400:
        LOG(ERROR) << "Error occured(upload_with_hash). " << reply.body;
        QueueEvent(reply.body);
        return PassResult::FAILED;
    case 404:
        return std::nullopt; // unknown content: send it by blocks
    default:
        if (Stopping())
            return PassResult::STOPPED;
        LOG(WARNING) << reply.body;
        LOG(ERROR) << "Exception: uploadwithhash error";
        return PassResult::RETRY;
    }
}

std::optional<CUploadTask::PassResult> CUploadTask::QueryHeldBlocks(FileUpload& upload)
{
    std::vector<FileBlock*> missing = upload.BlocksWithoutId();
    if (missing.empty())
        return std::nullopt;
    std::string digests;
    digests.reserve(missing.size() * BLOCK_DIGEST_BYTES);
    for (const FileBlock* block : missing)
        digests.append(reinterpret_cast<const char*>(block->m_pDigest.data()), block->m_pDigest.size());
    HttpReply reply = m_api->QueryBlocks(digests, &m_bStopping);
    if (SessionEnded(reply))
        return PassResult::FAILED;
    if (reply.status != 200) {
        if (Stopping())
            return PassResult::STOPPED;
        QueueEvent("queryblocks error");
        LOG(ERROR) << "Exception: queryblocks error";
        return PassResult::RETRY;
    }
    TakeBlockIds(missing, ParseBlockRecords(reply.body), false);
    return std::nullopt;
}

std::optional<CUploadTask::PassResult> CUploadTask::SendBlocks(FileUpload& upload)
{
    std::vector<FileBlock*> pending = upload.BlocksWithoutId();
    if (pending.empty())
        return std::nullopt;
    LOG(INFO) << "Start transmiting data.";
    for (std::size_t first = 0; first < pending.size(); first += BLOCKS_PER_REQUEST) {
        if (Stopping()) {
            LOG(INFO) << "Stop.";
            return PassResult::STOPPED;
        }
        std::size_t end = std::min(pending.size(), first + BLOCKS_PER_REQUEST);
        CBlockRequestBody body(
            upload.file.get(), std::vector<const FileBlock*>(pending.begin() + first, pending.begin() + end),
            [this](std::uint64_t bytes) { ReportProgress(bytes); }, &m_bStopping);
        HttpReply reply = m_api->BlockUploads(body, &m_bStopping);
        if (Stopping()) {
            LOG(ERROR) << "Try Failed. Quit upload thread.";
            LOG(INFO) << "cb_ut->stopping";
            return PassResult::STOPPED;
        }
        if (SessionEnded(reply))
            return PassResult::FAILED;
        if (body.FileChanged()) {
            LOG(ERROR) << "The file changed while it was sent: " << upload.localPath;
            return PassResult::RETRY_FROM_SCRATCH;
        }
        if (reply.status != 200 || !body.IsComplete()) {
            LOG(ERROR) << "blockuploads error!!!! status_code:" << reply.status << ", " << reply.body;
            QueueEvent("blockuploads error,status_code:" + std::to_string(reply.status));
            LOG(ERROR) << "Exception: blockuploads error!!!!";
            return PassResult::RETRY;
        }
        LOG(INFO) << "Data transmited Part_" << pending[first]->m_nIndex;
        TakeBlockIds(pending, ParseBlockRecords(reply.body), true);
    }
    LOG(INFO) << "Data transmite complete.";
    return std::nullopt;
}

CUploadTask::PassResult CUploadTask::JoinBlocks(FileUpload& upload)
{
    if (Stopping()) {
        LOG(INFO) << "Stop.";
        return PassResult::STOPPED;
    }
    if (!upload.BlocksWithoutId().empty()) {
        LOG(WARNING) << "The service has not confirmed every block of " << upload.localPath;
        return PassResult::RETRY;
    }
    LOG(INFO) << "Check data translate done.";
    std::string blockList;
    blockList.reserve(upload.blocks.size() * BLOCK_LIST_ENTRY_BYTES);
    for (const FileBlock& block : upload.blocks)
        AppendBlockListEntry(blockList, block.m_pDigest, *block.m_pId);
    struct stat status
    {
    };
    std::uint64_t sizeBytes =
        StatEntry(upload.localPath, status, true) ? static_cast<std::uint64_t>(status.st_size) : 0;

    HttpReply reply = m_api->UploadWithBlocks(upload.remotePath, sizeBytes, blockList, &m_bStopping);
    if (SessionEnded(reply))
        return PassResult::FAILED;
    switch (reply.status) {
    case 200:
        LOG(INFO) << "Upload done!! " << reply.body;
        return PassResult::STORED;
    case 404:
        LOG(ERROR) << "Upload Failed, Try again.";
        QueueEvent("Upload Failed, Try again.");
        return PassResult::RETRY_FROM_SCRATCH;
    case 400:
        LOG(ERROR) << "Error occured(upload_with_blocks). " << reply.body;
        QueueEvent("upload_with_blocks(" + reply.body + ")");
        return PassResult::FAILED;
    default:
        if (Stopping())
            return PassResult::STOPPED;
        LOG(ERROR) << "uploadwithblocks answered " << reply.status;
        return PassResult::RETRY;
    }
}

// A 401 means the service no longer knows the session (it restarted, or the
// token expired): every further request would get the same answer, so the
// file fails without a retry and the course ends (EndWithExpiredLogin).
bool CUploadTask::SessionEnded(const HttpReply& reply)
{
    if (reply.status != 401)
        return false;
    m_bLoginExpired = true;
    return true;
}

// The course list can ask for the login again and offer the upload anew.
int CUploadTask::EndWithExpiredLogin()
{
    LOG(ERROR) << "The cloud service no longer accepts the login; the upload of " << m_strRemoteDir << " ends";
    m_strError = "login expired";
    QueueEvent("login expired");
    return TS_FAILED;
}

void CUploadTask::ReportProgress(std::uint64_t bytes)
{
    m_nDoneBytes += bytes;
    double fraction = m_nTotalBytes == 0
                          ? 0.0
                          : std::min(0.999, static_cast<double>(m_nDoneBytes) / static_cast<double>(m_nTotalBytes));
    auto now = m_options.clock();
    if (now - m_tLastProgress < PROGRESS_INTERVAL)
        return;
    m_tLastProgress = now;
    if (m_pOwner == nullptr)
        return;
    auto progress = std::make_unique<UploadProgress>(UploadProgress{m_strLocalPath, fraction});
    if (m_pOwner->Post(WM_UPLOAD_PROGRESS, reinterpret_cast<WPARAM>(progress.get()), 0))
        progress.release(); // the receiver frees it
}

void CUploadTask::Pause()
{
    m_options.pause(m_options.retryPause, m_bStopping);
}

void CUploadTask::QueueEvent(const std::string& description)
{
    CLogCollect::GetInstance().AddEvent(LogEvent{"upload", description, CurrentTimeString()});
}

bool CUploadTask::IsBackupFolderName(const std::string& name)
{
    static const std::string SUFFIX = "_backup";
    if (name.size() <= SUFFIX.size() || name.compare(name.size() - SUFFIX.size(), SUFFIX.size(), SUFFIX) != 0)
        return false;
    return std::all_of(name.begin(), name.end() - SUFFIX.size(), [](char c) { return c >= '0' && c <= '9'; });
}

bool CUploadTask::IsLeftOut(const std::string& path, bool isFolder)
{
    std::string name = CPath::LastComponent(path);
    if (isFolder)
        return IsChapterCopyName(name);
    if (IsAtomicWriteTemporary(name))
        return true;
    std::string parent = CPath::Parent(path);
    if (CPath::LastComponent(parent) != "Data" || CPath::LastComponent(CPath::Parent(parent)) != "Flarebox")
        return false;
    return IsCutPieceName(name, "screen_") || IsCutPieceName(name, "ppt_") || EndsWith(name, ".joining.mp4") ||
           EndsWith(name, ".tmp");
}

std::uint64_t CUploadTask::GetPathSize(const std::string& path)
{
    std::string top = CPath::WithoutTrailingSeparator(path);
    struct stat status
    {
    };
    if (!StatEntry(top, status, true))
        return 0;
    if (S_ISREG(status.st_mode))
        return static_cast<std::uint64_t>(status.st_size);
    if (!S_ISDIR(status.st_mode))
        return 0;
    std::uint64_t total = 0;
    WalkUploadFiles(
        top, [] { return true; },
        [&total](const std::string&, const struct stat& entry) {
            total += static_cast<std::uint64_t>(entry.st_size);
            return true;
        });
    return total;
}
