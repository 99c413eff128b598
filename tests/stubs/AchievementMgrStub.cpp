// The achievements until they land: recorded; the statistics object is the
// JSON text a test set ("{}" when unset).
#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <string>

#include "shop/AchievementMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// One shared instance records its calls, reading statistics from a test's JSON text and writing
// updates back as text.
CAchievementMgr* CAchievementMgr::GetInstance() {
    static CAchievementMgr instance;
    return &instance;
}

Json::Value CAchievementMgr::GenerateFightStatisticsInfo() {
    stubs::record("CAchievementMgr::GenerateFightStatisticsInfo");
    Json::Value info(Json::objectValue);
    const std::string text = stubs::textAnswer("CAchievementMgr::GenerateFightStatisticsInfo");
    if (text.empty()) return info;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // A failed parse may leave the value partly filled, so it is replaced with an empty object and
    // the caller still gets an object.
    if (!reader->parse(text.data(), text.data() + text.size(), &info, nullptr)) info = Json::objectValue;
    return info;
}

void CAchievementMgr::OnAchiFlush(const Json::Value& update) {
    Json::StreamWriterBuilder builder;
    // Without indentation the writer puts everything on one line, which is easier to compare.
    builder["indentation"] = "";
    stubs::record("CAchievementMgr::OnAchiFlush", Json::writeString(builder, update));
}

}  // namespace kelvo
