#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

// What the service answers to one request.
struct StubReply
{
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

using QueryValues = std::map<std::string, std::string>;

// The state and rules of the cloud storage service: accounts, login tokens,
// blocks held by digest with ids the service chooses, files by path (ASCII
// case-insensitive), the content index by file hash, and shares. Thread-safe.
class CCloudStore
{
public:
    explicit CCloudStore(std::string siteCode);

    void AddAccount(const std::string& uid, const std::string& password);
    // Forgets every login, as a restarted service does: the tokens given
    // out so far are answered 401 from now on.
    void ForgetLogins();

    StubReply Authorize(const QueryValues& query);
    StubReply UploadWithHash(const std::string& token, const QueryValues& query);
    StubReply QueryBlocks(const std::string& token, const std::string& body);
    StubReply BlockUploads(const std::string& token, const std::string& body);
    StubReply UploadWithBlocks(const std::string& token, const QueryValues& query, const std::string& body);
    StubReply CreateShare(const std::string& token, const QueryValues& query);
    StubReply SharePage(const std::string& shareId);

    // The content stored at path, for checks.
    std::optional<std::string> FileContent(const std::string& path);

    static constexpr std::size_t BLOCK_BYTES = 524288;
    // The id of the empty block, which the service holds from the start.
    static const std::string EMPTY_BLOCK_ID;

private:
    struct Block
    {
        std::string digest;
        std::string bytes;
    };
    struct StoredFile
    {
        std::string path;
        std::string content;
    };

    bool IsValidToken(const std::string& token) const;
    std::string NewId(std::size_t length, bool printable);
    std::string Record(const std::string& id, const Block& block) const;
    void StoreFile(const std::string& path, const std::string& content, const std::string& fileHash);

    std::mutex m_lock; // guards everything below
    std::string m_siteCode;
    std::map<std::string, std::string> m_accounts; // uid -> MD5 hex of the password
    std::map<std::string, std::string> m_tokens;   // token -> uid
    std::map<std::string, Block> m_blocks;         // id -> block
    std::map<std::string, std::string> m_blockIdByDigest;
    std::map<std::string, StoredFile> m_files; // lower-case path -> file
    std::map<std::string, std::string> m_contentByHash;
    std::map<std::string, std::string> m_shares; // short id -> lower-case course name
    std::mt19937_64 m_random;
};

// SHA-1 of bytes, as 20 raw bytes.
std::string Sha1Bytes(const std::string& bytes);
std::string HexText(const std::string& bytes);
