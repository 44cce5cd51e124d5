#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The wire of the session layer (CSessionPeer), all integers little-endian.
// It is this system's own: peers of other session layers cannot join.
//
// Every message is a frame: u32 payload length, then the payload.
// A joining peer's first frame: u32 SESSION_MAGIC, 16 bytes application id.
// The host's answer: u32 SESSION_MAGIC, u32 status, u32 player id, u16 name
// length, the session name (ASCII). A status other than JOIN_OK is followed
// by the host closing the connection.
// Every later frame carries one application message.

constexpr std::uint32_t SESSION_MAGIC = 0x31505347; // "GSP1"
constexpr std::size_t FRAME_HEADER_SIZE = 4;
constexpr std::size_t MAX_FRAME_PAYLOAD = 16u << 20;
constexpr std::size_t MAX_QUEUED_BYTES = 32u << 20;
constexpr std::size_t JOIN_REQUEST_SIZE = 20;
constexpr std::size_t JOIN_REPLY_FIXED_SIZE = 14;
constexpr std::uint32_t JOIN_OK = 0;
constexpr std::uint32_t JOIN_WRONG_APPLICATION = 1;
constexpr std::uint32_t HOST_PLAYER_ID = 1;

using SessionAppId = std::array<std::uint8_t, 16>;

// The capture control's session: {590E16DD-538F-40FB-A7DF-9655EA6BE81E} in
// its in-memory order, and the name the host gives it.
constexpr SessionAppId GLIMPSE_SESSION_APP_ID{0xDD, 0x16, 0x0E, 0x59, 0x8F, 0x53, 0xFB, 0x40,
                                              0xA7, 0xDF, 0x96, 0x55, 0xEA, 0x6B, 0xE8, 0x1E};
constexpr std::string_view GLIMPSE_SESSION_NAME = "TavroServerSession";
