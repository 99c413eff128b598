// The relaxed-match screen's callbacks.
#pragma once

namespace kelvo {

class readyToRelaxPvp {
public:
    virtual ~readyToRelaxPvp() = default;
    // A rival was found.
    virtual void entryToReady() = 0;
};

class ReloadWinCount {
public:
    virtual ~ReloadWinCount() = default;
    // The position reply brought the win counts.
    virtual void reloadWinInfo(int wins, int mostWins) = 0;
};

}  // namespace kelvo
