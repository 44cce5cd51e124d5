#include "framework/system/JsonText.h"

#include <json/reader.h>

#include <glog/logging.h>

#include <exception>
#include <memory>
#include <string>

bool CJsonText::Parse(std::string_view text, Json::Value& root)
{
    root = Json::Value();
    Json::CharReaderBuilder builder;
    std::string errors;
    try {
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        if (reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            return true;
    } catch (const std::exception& error) {
        // Json::Exception for text the library refuses (nesting past its
        // limit), std::bad_alloc for text too large to hold.
        errors = error.what();
    }
    VLOG(1) << "Malformed JSON text (" << text.size() << " bytes): " << errors;
    root = Json::Value();
    return false;
}
