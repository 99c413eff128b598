// The account check's answer as the game server sends it: any JSON goes
// through the login reply's handler (role, time zone, login times, the
// first purchase, the tables to ask for), on a writable folder of its own.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <json/reader.h>
#include <json/value.h>

#include "FuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "net/NetInGame.h"
#include "net/messages/NetEntryGame.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace {

// Made once: the folder and a running scene serve every run.
struct World {
    World() {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-fuzz-XXXXXX").string();
        const char* made = mkdtemp(templ.data());
        engine::FileUtils::shared().setWritablePath(std::string(made ? made : templ.c_str()) + "/");
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
    }
};

kelvo::NetEntryGame* entryOf(kelvo::GameSingleton* game) {
    for (qk::qkNetRequestDelegate* m : game->getNetInGame()->members())
        if (auto* entry = dynamic_cast<kelvo::NetEntryGame*>(m)) return entry;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    fuzzsupport::RunScope run;
    Json::Value reply;
    Json::CharReaderBuilder builder;
    builder["stackLimit"] = 64;
    std::string errors;
    const std::string text = fuzzsupport::text(data, size);
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &reply, &errors)) return 0;
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    if (kelvo::NetEntryGame* entry = entryOf(game)) entry->netReceiveHandle(reply);
    game->OnReceiveRoleData(reply, false);
    kelvo::GameSingleton::purgeGameSingleton();
    engine::Director::getInstance()->step(0);
    stubs::resetJournal();
    return 0;
}
