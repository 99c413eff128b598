// The screen presenter's music: a group row's music file plays only from the
// package (relative, no "..", there), and PvP plays its own music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "engine/services/AudioEngine.h"
#include "fight/screen/FightScreenPresenter.h"
#include "shell/platform/GameSound.h"

namespace {

// Runs the presenter and then reads the journal of the shared audio engine, so a test sees which
// music was requested without any sound being heard. The journal belongs to the shared engine, not
// to one test, so both tests clear it right before the call they judge; whatever building the
// presenter logged is then out of the way.
class PresenterMusic : public fightscreen::FightScreenTest {
protected:
    std::vector<std::string> music() const {
        std::vector<std::string> out;
        // rfind with position 0 matches at the start of the line alone, so other audio calls in
        // the journal are dropped.
        for (const std::string& line : engine::AudioEngine::shared().journal())
            if (line.rfind("playBackgroundMusic", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(PresenterMusic, OnlyPackageFilesPlay) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::FightScreenPresenter presenter(nullptr);
    // The same picture as the first row, named by its full path: the file exists, so it is the
    // form of the name that gets it refused.
    const std::string absolute = m_folders.resources() + "pic/scene.png";
    const struct {
        std::string name;
        bool plays;
    } rows[] = {
        {"pic/scene.png", true},
        {"pic/../pic/scene.png", false},
        {absolute, false},
        {"pic/none.mp3", false},
        {"", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        engine::AudioEngine::shared().clearJournal();
        presenter.PlayMusic(r.name);
        EXPECT_EQ(r.plays ? std::vector<std::string>{"playBackgroundMusic " + r.name + " loop=1"}
                          : std::vector<std::string>{},
                  music());
    }
}

TEST_F(PresenterMusic, PvpPlaysItsOwnMusic) {
    if (!m_context) GTEST_SKIP() << "no GL";
    shelltest::putFile(m_folders.resources(), kelvo::GameSound::kSoundIni,
                       "[Res]\nSOUND_PVP_BGM=pic/Fight_Danger.png\n");
    CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
    mgr->SetFightMode(3);
    kelvo::FightScreenPresenter presenter(nullptr);
    engine::AudioEngine::shared().clearJournal();
    presenter.PlayBGM();
    // A picture's name serves as music because the fixture has already written that file into the
    // package.
    EXPECT_EQ(std::vector<std::string>{"playBackgroundMusic pic/Fight_Danger.png loop=1"}, music());
    CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
}

}  // namespace
