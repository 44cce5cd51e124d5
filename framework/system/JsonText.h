#pragma once

#include <json/value.h>

#include <string_view>

// The one reader of JSON text in the suite: files (the registry, saved
// logins, usage-event buffers, endpoint settings) and replies from servers.
// Text from outside is never trusted: jsoncpp throws for some inputs (a
// document nested deeper than its stack limit, for one), and here every such
// failure is malformed text like any other, never an exception.
class CJsonText
{
public:
    // Parses text as one JSON document into root. False when the text is not
    // well-formed JSON or the library refuses it; root is then null.
    static bool Parse(std::string_view text, Json::Value& root);
};
