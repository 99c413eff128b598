// The login screens' fixture on the offscreen GL context: the screen test's
// files, texts and fresh singleton, a channel user logged in or not, a
// downloader of the test's own (no content server: a check or a download
// stops at once) for the update manager and the download dialog, and one
// line per effect a screen had.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/net/SentRequests.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "Classes/shop/ChannelTestSupport.h"
#include "base/qkIntent.h"
#include "net/qkResourceDownload.h"
#include "net/updateGameProcess.h"
#include "shell/Singleton.h"
#include "shell/platform/UpdateMgr.h"

namespace loginscreens {

using Lines = std::vector<std::string>;

class LoginScreenTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        kelvo::UpdateMgr* update = Singleton<kelvo::UpdateMgr>::getObject();
        update->reset();
        update->setDownloader(&m_downloader);
        kelvo::updateGameProcess::setDownloader(&m_downloader);
        channeltest::logIn("", "");
        navtest::start({17});
        stubs::resetJournal();
        m_tips.emplace();
    }
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            m_tips.reset();
            director()->purge();
            qk::qkIntent::purgeShareIntent();
            m_downloader.shutdown();
            Singleton<kelvo::UpdateMgr>::getObject()->setDownloader(nullptr);
            kelvo::updateGameProcess::setDownloader(nullptr);
            channeltest::logOut();
        }
        ScreenTest::TearDown();
    }
    // The tips shown, the requests in order, the boxes opened (closed once
    // read), then where the game stands when a screen was entered.
    static Lines effects() {
        Lines out = tiptest::shown();
        tiptest::clear();
        for (const std::string& line : stubs::journal())
            if (senttest::isSend(line)) out.push_back(line);
        stubs::resetJournal();
        for (const std::string& box : boxtest::boxes()) out.push_back("MsgBox " + box);
        boxtest::closeAll();
        for (const std::string& line : navtest::entered()) out.push_back(line);
        return out;
    }

    qk::qkResourceDownload m_downloader;
    senttest::RecordSends m_sends;
    std::optional<tiptest::TipStage> m_tips;
    testsupport::LogRecorder m_log;
};

}  // namespace loginscreens
