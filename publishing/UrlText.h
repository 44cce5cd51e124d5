#pragma once

#include <string>
#include <string_view>

// Text helpers of the cloud client. Texts are UTF-8 in memory; the cloud
// service speaks UTF-8 on the wire, so no conversion happens at its border,
// only validation.

// Percent-encodes a query value: the UTF-8 bytes of text, letters, digits and
// "-", "_", ".", "~" kept, a space as "+", every other byte as "%XX" with
// upper-case hex digits ("Math 1/001/a.mp4" gives "Math+1%2F001%2Fa.mp4").
// Bytes that are not valid UTF-8 are sent as U+FFFD, never as they are.
std::string UrlEncodeUtf8(std::string_view text);

// The same percent-encoding, but a space as "%20": for values inside URLs
// that a browser opens, whose pages do not read "+" as a blank (the share
// pages: "a b&c" gives "a%20b%26c").
std::string UrlPercentEncodeUtf8(std::string_view text);

// The text with every byte sequence that is not valid UTF-8 (stray
// continuation bytes, truncated or overlong sequences, surrogates, values
// above U+10FFFF) replaced by U+FFFD. Valid text comes back unchanged.
std::string SanitizeUtf8(std::string_view text, bool* hadInvalidBytes = nullptr);

// ANSI (GB18030) bytes to UTF-8, for texts that arrive from files or peers
// that hold ANSI bytes. Invalid bytes become U+FFFD.
std::string AnsiToUtf8(std::string_view bytes);

// UTF-8 to ANSI (GB18030) bytes, for files and peers that need them. Invalid
// UTF-8 becomes "?".
std::string Utf8ToAnsi(std::string_view bytes);
