// Behaviour-tree texts of the monsters' ini files, parsed and built against
// a leaf file with one condition and one action.
#include "FuzzSupport.h"
#include "ai/qkAIActionTree.h"
#include "io/qkIniFile.h"

namespace {
class Monster : public qk::qkObject {
public:
    // True on odd counts. attack() advances the same count, so ready, attack, ready gives true,
    // then true again (counts 1 and 3), while two ready calls in a row differ.
    bool ready() { return (++m_calls & 1) != 0; }
    void attack() { ++m_calls; }

private:
    unsigned m_calls = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    // Static because the loader is given its address only once, below; its count therefore carries
    // over from run to run.
    static Monster monster;
    qk::qkAIActionNodeLoader* loader = qk::qkAIActionNodeLoader::shareAIActionNodeLoader();
    static const bool once = [&] {
        loader->addConditionTarget("ready", &monster, static_cast<qk::qkAIConditionSelector>(&Monster::ready));
        loader->addExecuteTarget("attack", &monster, static_cast<qk::qkAIExecuteSelector>(&Monster::attack));
        // Leaf c names an action that is not registered above, so a tree can also reach an
        // unmatched name.
        loader->setLeafFile(qk::qkIniFile::createWithString(
            "[a]\ntype = con\nname = ready\n[b]\ntype = exe\nname = attack\n[c]\ntype = exe\nname = missing\n"));
        return true;
    }();
    (void)once;
    const std::string text = fuzzsupport::text(data, size);
    qk::qkAIActionNodeLoader::decode(text.c_str());
    // A null result means there is no tree to run.
    if (qk::qkAIAction* action = loader->load(text.c_str())) action->doAction();
    return 0;
}
