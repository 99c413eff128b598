// Shader effects: small objects that own (or share) one GL program and the
// values of that program's own uniforms, and the shader manager that hands out
// one shared prototype per effect name.
//
// A node that carries an effect (qkShaderInterfaceProtocol) makes the effect's
// program current, sets the engine's built-in uniforms, then lets the effect
// set its own with updateShader. Clones share their prototype's program, so
// one compiled program serves every node with that effect. Main (GL) thread only.
#pragma once

#include <string>

#include "math/qkColor.h"
#include "base/qkObject.h"

namespace engine {
class GLProgram;
class Texture2D;
class Dictionary;
struct Size;
struct Tex2F;
struct Color3B;
}  // namespace engine

namespace qk {

// Names of the manager's prototypes.
extern const char* const SHADER_GRAY;      // "shader_gray"
extern const char* const SHADER_ADVANCE;   // "shader_advance"
extern const char* const SHADER_APPEND;    // "shader_append"
extern const char* const SHADER_BLUR;      // "shader_blur"
extern const char* const SHADER_DIFFUSE;   // "shader_diffuse"
extern const char* const SHADER_DIFFUSE2;  // "shader_diffuse2"
extern const char* const SHADER_HSL;       // "shader_hsl"
extern const char* const SHADER_GLOW;      // "shader_glow"

class qkShaderInterface : public qkObject {
public:
    // A base effect with no program, autoreleased.
    static qkShaderInterface* create();
    qkShaderInterface();
    // Releases the program (shared programs live on in the other holders).
    ~qkShaderInterface() override;

    // A new effect of the same class, autoreleased, with every field copied and
    // the same program (retained by the clone).
    virtual qkShaderInterface* clone();
    // The effect's program, built on the first call; later calls answer the
    // same one. The base class makes an empty program object.
    virtual engine::GLProgram* createWithShader();
    // Sets the effect's own uniforms on the current program (after the node
    // set the built-in ones). Nothing without a program.
    virtual void updateShader();
    // Looks up the effect's own uniform locations in its program.
    virtual void getUniforms();

    // Borrowed; null before createWithShader.
    engine::GLProgram* getProgram() const { return m_program; }
    std::string getClassName() const override;

    // Builds the program once from the two sources: binds a_position 0,
    // a_color 1, a_texCoord 2, links, looks up the uniforms. GL errors after
    // each step are logged and building goes on. Answers the program (also
    // when a step failed), or the existing one when there is one.
    engine::GLProgram* iniWithShader(const char* vertexSource, const char* fragmentSource);

    // Rebuilds every live effect's program in the current GL context (each
    // shared program once) and looks up every effect's uniforms again. Called
    // when the application comes back to the foreground with a new context.
    static void rebuildAllPrograms();

protected:
    // Shares this effect's program with clone, autoreleases and answers it.
    qkShaderInterface* finishClone(qkShaderInterface* clone);
    engine::GLProgram* m_program;
};

// Grey scale: g = 0.299 r + 0.587 g + 0.114 b, alpha kept.
class qkShaderGray : public qkShaderInterface {
public:
    static qkShaderGray* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    std::string getClassName() const override;
};

// Contrast (the hue, saturation and lightness values travel with it but do not
// change the picture).
class qkShaderHSL : public qkShaderInterface {
public:
    static qkShaderHSL* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    // Each value clamped to -1..1; the hue is stored in degrees (h · 360).
    void setHSL(float h, float s, float l);
    void setContrast(float c);
    float getHue() const { return m_f.hue; }
    float getSaturation() const { return m_f.saturation; }
    float getLightness() const { return m_f.lightness; }
    float getContrast() const { return m_f.contrast; }

private:
    struct Fields {
        int locHsl = -1;
        float hue = 0, saturation = 0, lightness = 0, contrast = 0;
    } m_f;
};

// (texel · percent + adding) · vertex colour, unclamped.
class qkShaderAdvanceColor : public qkShaderInterface {
public:
    static qkShaderAdvanceColor* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    void setAdvanceColor(const qkColor& percent, const qkColor& adding);
    // -100 black .. 0 unchanged .. 100 white.
    void setLightness(int lightness);
    // A tint towards (r, g, b) by percent / 100.
    void setHue(int percent, int r, int g, int b);
    const qkColor& getPercentColor() const { return m_f.percent; }
    const qkColor& getAddingColor() const { return m_f.adding; }

private:
    struct Fields {
        int locPercent = -1, locAdding = -1;
        qkColor percent, adding;
    } m_f;
};

// The texel's colour mixed with a colour by that colour's alpha.
class qkShaderAppendingColor : public qkShaderInterface {
public:
    static qkShaderAppendingColor* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    void setAppendingColor(const qkColor& color);
    const qkColor& getAppendingColor() const { return m_f.color; }

private:
    struct Fields {
        int locAdding = -1;
        qkColor color;
    } m_f;
};

// Two textures multiplied (the second on texture unit 1); no vertex colour.
class qkShaderBlend : public qkShaderInterface {
public:
    static qkShaderBlend* create();
    ~qkShaderBlend() override;
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    // Asserts when no blend texture is set.
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    // Retains the new texture, then releases the old.
    void setBlendTexture(engine::Texture2D* texture);
    engine::Texture2D* getBlendTexture() const { return m_f.texture; }

private:
    struct Fields {
        engine::Texture2D* texture = nullptr;
        int locSampler1 = -1;
    } m_f;
};

// Nine-tap blur, horizontal, vertical or both.
class qkShaderBlur : public qkShaderInterface {
public:
    enum qkBlurMode { horizontal = 0, vertical = 1, both = 2 };

    static qkShaderBlur* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    void setBlur(int amount, float scale, float strength);
    // Texel size 1 / size per axis; an axis of size 0 gets no spread.
    void config(const engine::Size& size, qkBlurMode mode);
    void setQuality(bool quality);
    void setAppendingColor(float percent, const qkColor& color);
    float getTexelWidth() const { return m_f.texel[0]; }
    float getTexelHeight() const { return m_f.texel[1]; }
    qkBlurMode getMode() const { return m_f.mode; }
    int getAmount() const { return m_f.amount; }
    float getScale() const { return m_f.scale; }
    float getStrength() const { return m_f.strength; }
    float getPercent() const { return m_f.percent; }
    const qkColor& getColor() const { return m_f.color; }
    bool getQuality() const { return m_f.quality != 0; }

private:
    struct Fields {
        qkColor color{0, 0, 0, 1};
        float percent = 1.0f;
        float texel[2] = {0, 0};
        int amount = 0;
        float scale = 0;
        float strength = 0;
        int quality = 1;
        qkBlurMode mode = horizontal;
        int locSenior = -1, locPercent = -1, locColor = -1, locMode = -1, locTexel = -1, locAmount = -1, locScale = -1,
            locStrength = -1;
    } m_f;
};

// A halo of a light colour in the transparent pixels around the picture.
class qkShaderGlow : public qkShaderInterface {
public:
    static qkShaderGlow* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    // An amount of 0 or less paints no halo.
    void setGlow(int amount, const qkColor& color, float strength);
    // Texel size 1 / size per axis (an axis of size 0 gets no spread); with
    // showContent false the picture's own pixels are discarded.
    void config(const engine::Size& size, bool showContent);
    int getAmount() const { return m_f.amount; }
    const qkColor& getLight() const { return m_f.light; }
    float getStrength() const { return m_f.strength; }
    bool isShowContent() const { return m_f.showContent; }
    float getTexelWidth() const { return m_f.texel[0]; }
    float getTexelHeight() const { return m_f.texel[1]; }

private:
    struct Fields {
        qkColor light;
        float texel[2] = {0, 0};
        int amount = 0;
        float strength = 0;
        bool showContent = false;
        int locShowContent = -1, locAmount = -1, locTexel = -1, locLight = -1, locStrength = -1;
    } m_f;
};

// A radial tint centred on a rectangle of the texture: the picture is
// multiplied towards the colour away from the centre.
class qkShaderDiffuseColor : public qkShaderInterface {
public:
    static qkShaderDiffuseColor* create();
    qkShaderInterface* clone() override;
    engine::GLProgram* createWithShader() override;
    void updateShader() override;
    void getUniforms() override;
    std::string getClassName() const override;

    // UVs as texture-coordinate pairs; the colour as three bytes (alpha 1).
    // Equal corners in x or y make the effect hide the picture.
    void config(float bottomLeftU, float bottomLeftV, float topRightU, float topRightV, unsigned char r,
                unsigned char g, unsigned char b, float level);
    void config(const engine::Tex2F& bottomLeftUV, const engine::Tex2F& topRightUV, const engine::Color3B& color,
                float level);
    const qkColor& getAddColor() const { return m_f.color; }

protected:
    // The class's fragment program (the second variant mixes instead).
    virtual const char* fragmentSource() const;
    struct Fields {
        float bottomLeft[2] = {0, 0};
        float topRight[2] = {0, 0};
        qkColor color;
        float level = 0;
        int locBottomLeft = -1, locTopRight = -1, locLevel = -1, locColor = -1;
    } m_f;
};

// As the diffuse tint, mixing towards the colour instead of multiplying.
class qkShaderDiffuseColor2 : public qkShaderDiffuseColor {
public:
    static qkShaderDiffuseColor2* create();
    qkShaderInterface* clone() override;
    std::string getClassName() const override;

protected:
    const char* fragmentSource() const override;
};

// A node that can carry a shader effect.
class qkShaderInterfaceProtocol {
public:
    virtual ~qkShaderInterfaceProtocol() = default;
    // Retains the new effect (null for none), releases the old.
    virtual void setShaderInterface(qkShaderInterface* effect) = 0;
    // Borrowed; null for none.
    virtual qkShaderInterface* getShaderInterface() = 0;
};

// Makes the program to draw with current and sets its uniforms: the effect's
// program with the built-in uniforms and the effect's own when an effect is
// given, otherwise program with the built-in ones. False, with the assertion
// "No shader program set for this node", when that program is missing.
bool qkUseProgram(qkShaderInterface* effect, engine::GLProgram* program);

// The process-wide dictionary of effect prototypes by name. Main thread only.
class qkShaderManager : public qkObject {
public:
    // The manager; the first call builds the eight prototypes and their
    // programs (a GL context must be current), logging
    // "ADD_SHADER_IN_MANAGER <class> BEGIN" / "END" around each.
    static qkShaderManager* getInstance();
    // The stored prototype while only the manager holds it, otherwise a clone
    // of it (autoreleased, sharing its program); null for an unknown name.
    static qkShaderInterface* get(const std::string& name);
    // Stores and retains effect under name, replacing an entry of that name.
    // Nothing for a null effect.
    static void add(qkShaderInterface* effect, const std::string& name);
    static void remove(const std::string& name);
    // Drops every entry that nobody but the manager holds.
    static void removeUnused();
    static void removeAll();
    static unsigned count();

    // Rebuilds every effect's program after the GL context was lost; the
    // manager observes "event_come_to_foreground" with it.
    void listenBackToForeground(engine::Object* sender);
    // Destroys the manager and its entries (shut-down and tests).
    static void purgeInstance();

private:
    qkShaderManager();
    ~qkShaderManager() override;
    engine::Dictionary* m_pDictionary;
};

}  // namespace qk
