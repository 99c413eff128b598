// The tip layer: a short notice over the current screen that removes itself
// one second after it enters. Its look is a template of "ini/TipBox.ini"
// naming the ui_element.ini sections of its background and labels.
#pragma once

#include <string>

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class TipLayer : public QMyLayer {
public:
    static constexpr const char* kTipIni = "ini/TipBox.ini";
    static constexpr const char* kDefaultTemplate = "Stardard";
    static constexpr float kLife = 1.0f;

    // Both build at once; the caller autoreleases. Null texts are empty.
    explicit TipLayer(const char* text);
    TipLayer(const char* templateName, const char* mainText, const char* extraText);
    ~TipLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void AutoClose();

    bool IsBuilt() const { return m_bBuilt; }
    const std::string& GetTemplateName() const { return m_strTemplate; }
    const std::string& GetMainText() const { return m_strMain; }
    const std::string& GetExtraText() const { return m_strExtra; }

    // The one-text form: plays "SOUND_TIP", shows at once even while the
    // scene changes. The template form plays nothing and waits for a stable
    // scene unless the template allows the attach-now path. Null (nothing
    // shown) when the tip could not be built.
    static TipLayer* Show(const char* text);
    static TipLayer* Show(const char* templateName, const char* mainText, const char* extraText);

private:
    std::string m_strTemplate;
    std::string m_strMain;
    std::string m_strExtra;
    bool m_bBuilt = false;
};

}  // namespace kelvo
