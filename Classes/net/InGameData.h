// The role's cached game data (team cache document). Only what the shell
// reads is declared here.
#pragma once

namespace kelvo {

class inGameData {
public:
    const char* GetCharactarName();
};

}  // namespace kelvo
