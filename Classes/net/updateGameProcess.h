// The download dialog of the resource packs: progress slider, percentage and
// size, a close button. The OK button of the update offer (box action 40)
// makes and opens it; it starts the download at once and observes the update
// manager while it lives. Main thread only.
#pragma once

#include "net/qkResourceDownload.h"
#include "shell/Subject.h"
#include "shell/ui/QMyLayer.h"

namespace engine {
class ControlSlider;
}
namespace qk {
class qkTextLabel;
}

namespace kelvo {

class updateGameProcess : public QMyLayer, public qk::qkResourceDelegate, public Observer {
public:
    // Failed runs in a row after which the dialog gives up: a pack that
    // always fails must not keep the downloader busy for ever.
    static constexpr int kMaxFailedRuns = 3;
    static constexpr int kUnpackFailed = 4;

    // Constructed, initialised and autoreleased; the caller opens it as a
    // modal dialog. Null when init fails.
    static updateGameProcess* create();
    updateGameProcess();
    ~updateGameProcess() override;

    // The nodes of "UpdateUI", then the download starts with this dialog as
    // the downloader's delegate.
    bool init() override;

    void onProgress(double percent, double downloaded, double total) override;
    // Code 4 (unpacking failed) first drops the version record. Every error
    // then restarts the download, until kMaxFailedRuns in a row: then the
    // downloader stops, the no-network tip shows and the dialog closes.
    void onError(int code) override;
    // After the main pack the patch pass starts; after the patch pack the
    // texts are read again, scene 37 refreshes its names, and the dialog closes.
    void onSuccess() override;
    // 38: the patch pack downloads; 39: the dialog closes.
    void OnNotify(int id, long arg) override;
    // Stops the downloader and closes (also the close button).
    void closeDialog(engine::Object* sender = nullptr);

    // The downloader of the login screens (default the process's); tests
    // set theirs before a dialog is made and null after.
    static void setDownloader(qk::qkResourceDownload* downloader);
    static qk::qkResourceDownload* Downloader();

    engine::ControlSlider* GetSlider() const { return m_pSlider; }
    qk::qkTextLabel* GetPercentLabel() const { return m_pPercent; }
    qk::qkTextLabel* GetSizeLabel() const { return m_pSize; }
    int GetFailedRuns() const { return m_failedRuns; }

private:
    void startDownload();

    engine::ControlSlider* m_pSlider = nullptr;  // held by the layer
    qk::qkTextLabel* m_pPercent = nullptr;       // held by the layer
    qk::qkTextLabel* m_pSize = nullptr;          // held by the layer
    int m_failedRuns = 0;
    bool m_closed = false;
};

}  // namespace kelvo
