// JSON text in and out for the message tests: parse expects well-formed text,
// compact writes one line without indentation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

namespace netjson {

inline Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

inline std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

}  // namespace netjson
