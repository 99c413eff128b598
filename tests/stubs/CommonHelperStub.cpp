// The team checks of the common rules until they land: recorded.
#include "shell/CommonHelper.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// The team checks answer what a test set (0 by default).
bool isNoneTeam() {
    stubs::record("isNoneTeam");
    return stubs::intAnswer("isNoneTeam") != 0;
}

bool isTeamHasVacancy() {
    stubs::record("isTeamHasVacancy");
    return stubs::intAnswer("isTeamHasVacancy") != 0;
}

bool isHaveHerosCanIntoTeam() {
    stubs::record("isHaveHerosCanIntoTeam");
    return stubs::intAnswer("isHaveHerosCanIntoTeam") != 0;
}

}  // namespace kelvo
