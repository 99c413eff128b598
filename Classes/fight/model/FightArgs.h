// The fight coefficients: twelve process-wide tables of the settlement,
// read from the sections of the server's "pvpParameter" document that the
// fight manager keeps (CFightMgr::GetPVPParameter). Every coefficient is a
// JSON string holding a number; whatever cannot be read takes its default.
// Main thread only.
#pragma once

namespace kelvo {

constexpr int kFightArgSets = 3;   // 0 attack, 1 heal, 2 energy
constexpr int kFightArgRanks = 5;  // hero rank 1 to 5

// All entries 0 until the first LoadFightCoefficients of the process.
extern double g_fightArgSingleAdjust[kFightArgSets];  // "SingleAdjust"
extern double g_fightArgSingle[kFightArgSets];        // "Single"
extern double g_fightArgBouns[kFightArgSets];         // "Bouns"
extern double g_fightArgSameColor[kFightArgSets];     // "SameColor"
extern double g_fightArgDiffColor[kFightArgSets];     // "DiffColor"
extern double g_fightArgDrop[kFightArgSets];          // "Drop"
extern double g_fightArgComboAdjust[kFightArgSets];   // "ComboAdjust"
extern double g_fightArgCombo[kFightArgSets];         // "Combo"
extern double g_fightArg1stScrAdjust[kFightArgSets];  // "1stScrAdjust"
extern double g_fightArgSkillAtk[kFightArgRanks];     // "FightArg_Skill" "Atk"
extern double g_fightArgSkillCp[kFightArgRanks];      // "FightArg_Skill" "Cp"
extern double g_fightArgSkillHp[kFightArgRanks];      // "FightArg_Skill" "Hp"

// The entry of a rank list for a hero rank: rank - 1 kept within 0 to 4.
int FightArgRankIndex(int rank);

// The section's member key read as one number ("%lf" in the C locale,
// whatever LC_NUMERIC says); the default when the document has no such
// section, the member is not a string, or its text holds no finite number.
double ReadFightArg(const char* section, const char* key, double defaultValue);

// Fills the first entries of a five-entry table from the comma list under
// "FightArg_Skill"/key; a piece that holds no number is skipped and the
// later numbers move forward. Entries left over keep what they held.
// Returns the numbers stored (0 when there is no such list).
int ReadFightSkillArgs(const char* key, double table[kFightArgRanks]);

// One fight trace line: the label, then " %lf" per value, then a line end.
void TraceFightArgs(const char* label, const double* values, int count);

// Reads all twelve tables (the sections of the current fight mode for the
// three sets, the rank lists reset to their defaults first) and traces them.
void LoadFightCoefficients();

}  // namespace kelvo
