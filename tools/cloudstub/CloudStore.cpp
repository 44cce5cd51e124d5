#include "tools/cloudstub/CloudStore.h"

#include "framework/system/AsciiText.h"

#include <json/json.h>
#include <nettle/base64.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <algorithm>

namespace {

std::string JsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

StubReply JsonReply(int status, const std::string& key, const std::string& value)
{
    Json::Value object(Json::objectValue);
    object[key] = value;
    return {status, JsonText(object)};
}

StubReply Error(int status, const std::string& text)
{
    return JsonReply(status, "error", text);
}

std::string Md5Hex(const std::string& text)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    std::string digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&context, digest.size(), reinterpret_cast<std::uint8_t*>(digest.data()));
    return HexText(digest);
}

std::optional<std::string> DecodeBase64(const std::string& text)
{
    base64_decode_ctx context;
    base64_decode_init(&context);
    std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
    std::size_t length = bytes.size();
    if (!base64_decode_update(&context, &length, reinterpret_cast<std::uint8_t*>(bytes.data()), text.size(),
                              text.data()) ||
        !base64_decode_final(&context))
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

std::string Value(const QueryValues& query, const char* key)
{
    auto found = query.find(key);
    return found == query.end() ? std::string() : found->second;
}

std::string FirstComponent(const std::string& path)
{
    return path.substr(0, path.find('/'));
}

} // namespace

const std::string CCloudStore::EMPTY_BLOCK_ID = "EMPTY-BLOCK-0000";

std::string Sha1Bytes(const std::string& bytes)
{
    sha1_ctx context;
    sha1_init(&context);
    sha1_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::string digest(SHA1_DIGEST_SIZE, '\0');
    sha1_digest(&context, digest.size(), reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest;
}

std::string HexText(const std::string& bytes)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text.push_back(DIGITS[c >> 4]);
        text.push_back(DIGITS[c & 0x0F]);
    }
    return text;
}

CCloudStore::CCloudStore(std::string siteCode) : m_siteCode(std::move(siteCode)), m_random(std::random_device{}())
{
    Block empty{Sha1Bytes(std::string()), std::string()};
    m_blockIdByDigest[empty.digest] = EMPTY_BLOCK_ID;
    m_blocks[EMPTY_BLOCK_ID] = empty;
}

void CCloudStore::AddAccount(const std::string& uid, const std::string& password)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_accounts[uid] = Md5Hex(password);
}

void CCloudStore::ForgetLogins()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_tokens.clear();
}

bool CCloudStore::IsValidToken(const std::string& token) const
{
    return !token.empty() && m_tokens.count(token) > 0;
}

std::string CCloudStore::NewId(std::size_t length, bool printable)
{
    static const char LETTERS[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    std::string id;
    for (std::size_t i = 0; i < length; ++i) {
        auto value = m_random();
        id.push_back(printable ? LETTERS[value % (sizeof(LETTERS) - 1)] : static_cast<char>(value & 0xFF));
    }
    return id;
}

std::string CCloudStore::Record(const std::string& id, const Block& block) const
{
    std::string record = block.digest + id;
    auto length = static_cast<std::uint32_t>(block.bytes.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        record.push_back(static_cast<char>((length >> shift) & 0xFF));
    return record;
}

StubReply CCloudStore::Authorize(const QueryValues& query)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto account = m_accounts.find(Value(query, "uid"));
    if (Value(query, "sitecode") != m_siteCode || account == m_accounts.end() ||
        account->second != Value(query, "md5passwd"))
        return Error(401, "wrong user name or password");
    std::string token = HexText(NewId(16, false));
    m_tokens[token] = account->first;
    return JsonReply(200, "token", token);
}

void CCloudStore::StoreFile(const std::string& path, const std::string& content, const std::string& fileHash)
{
    m_files[CAsciiText::ToLower(path)] = StoredFile{path, content};
    m_contentByHash[fileHash] = content;
}

StubReply CCloudStore::UploadWithHash(const std::string& token, const QueryValues& query)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsValidToken(token))
        return Error(401, "unauthorized");
    std::string path = Value(query, "path");
    std::optional<std::string> hash = DecodeBase64(Value(query, "hash"));
    if (path.empty() || !hash || hash->size() != SHA1_DIGEST_SIZE)
        return Error(400, "bad path or hash");
    auto content = m_contentByHash.find(*hash);
    if (content == m_contentByHash.end())
        return Error(404, "not found");
    StoreFile(path, content->second, *hash);
    return JsonReply(200, "path", path);
}

StubReply CCloudStore::QueryBlocks(const std::string& token, const std::string& body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsValidToken(token))
        return Error(401, "unauthorized");
    if (body.size() % SHA1_DIGEST_SIZE != 0)
        return Error(400, "body is not a list of digests");
    StubReply reply{200, std::string(), "application/octet-stream"};
    for (std::size_t offset = 0; offset < body.size(); offset += SHA1_DIGEST_SIZE) {
        auto id = m_blockIdByDigest.find(body.substr(offset, SHA1_DIGEST_SIZE));
        if (id != m_blockIdByDigest.end())
            reply.body += Record(id->second, m_blocks.at(id->second));
    }
    return reply;
}

StubReply CCloudStore::BlockUploads(const std::string& token, const std::string& body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsValidToken(token))
        return Error(401, "unauthorized");
    StubReply reply{200, std::string(), "application/octet-stream"};
    for (std::size_t offset = 0; offset < body.size(); offset += BLOCK_BYTES) {
        Block block;
        block.bytes = body.substr(offset, BLOCK_BYTES);
        block.digest = Sha1Bytes(block.bytes);
        std::string id = NewId(16, false);
        m_blocks[id] = block;
        m_blockIdByDigest[block.digest] = id;
        reply.body += Record(id, block);
    }
    return reply;
}

StubReply CCloudStore::UploadWithBlocks(const std::string& token, const QueryValues& query, const std::string& body)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsValidToken(token))
        return Error(401, "unauthorized");
    std::string path = Value(query, "path");
    std::string sizeText = Value(query, "size");
    if (path.empty() || sizeText.empty() || sizeText.size() > 19 ||
        !std::all_of(sizeText.begin(), sizeText.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        body.size() % 36 != 0 || body.empty())
        return Error(400, "bad path, size or block list");

    std::string content;
    std::string digests;
    std::string heldRecords;
    bool missing = false;
    for (std::size_t offset = 0; offset < body.size(); offset += 36) {
        std::string digest = body.substr(offset, 20);
        std::string id = body.substr(offset + 20, 16);
        auto block = m_blocks.find(id);
        if (block == m_blocks.end() || block->second.digest != digest) {
            missing = true;
            continue;
        }
        heldRecords += Record(id, block->second);
        content += block->second.bytes;
        digests += digest;
    }
    if (missing)
        return {404, heldRecords, "application/octet-stream"};
    if (content.size() != std::stoull(sizeText))
        return Error(400, "size does not match the blocks");
    StoreFile(path, content, Sha1Bytes(digests));
    return JsonReply(200, "path", path);
}

StubReply CCloudStore::CreateShare(const std::string& token, const QueryValues& query)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsValidToken(token))
        return Error(401, "unauthorized");
    std::string name = CAsciiText::ToLower(Value(query, "basenames"));
    bool found = !name.empty() && std::any_of(m_files.begin(), m_files.end(),
                                              [&](const auto& entry) { return FirstComponent(entry.first) == name; });
    if (!found)
        return Error(404, "nothing stored under that name");
    std::string shareId = NewId(8, true);
    m_shares[shareId] = name;
    return JsonReply(200, "shareid", shareId);
}

StubReply CCloudStore::SharePage(const std::string& shareId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto share = m_shares.find(shareId);
    if (share == m_shares.end())
        return {404, "<html><body>no such share</body></html>", "text/html; charset=utf-8"};
    std::string page = "<html><body><ul>";
    for (const auto& [key, file] : m_files) {
        if (FirstComponent(key) == share->second)
            page += "<li>" + std::to_string(file.content.size()) + " bytes</li>";
    }
    page += "</ul></body></html>";
    return {200, page, "text/html; charset=utf-8"};
}

std::optional<std::string> CCloudStore::FileContent(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto file = m_files.find(CAsciiText::ToLower(path));
    if (file == m_files.end())
        return std::nullopt;
    return file->second.content;
}
