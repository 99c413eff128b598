/*
 * Simulates and draws a particle emitter. Set-up takes the settings from a property list or leaves
 * them to the caller, finds a texture and creates the atlas that holds one quad per particle.
 * update() then emits through addParticle(), which turns random choices into per-second rates, and
 * moves the survivors; draw() builds quads from the same list. initWithTotalParticles() has to run
 * before setTexture(), because the atlas is sized from m_uTotalParticles. After stopSystem() the
 * particles already alive still play out in update().
 */
#include "engine/sprites/ParticleSystem.h"

#include <zlib.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/base/Create.h"
#include "engine/base/Dictionary.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/sprites/Image.h"
#include "engine/base/Macros.h"
#include "engine/base/VisualRandom.h"
#include "engine/services/PlistReader.h"
#include "engine/gl/ShaderCache.h"
#include "engine/base/String.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureAtlas.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

// ---- private helpers ----

namespace {
// Joins the prefix to each channel name, so "startColor" reads the keys "startColorRed",
// "startColorGreen", "startColorBlue" and "startColorAlpha".
Color4F color(Dictionary* d, const char* prefix) {
    const std::string p(prefix);
    return Color4F(plistFloat(d, p + "Red"), plistFloat(d, p + "Green"), plistFloat(d, p + "Blue"),
                   plistFloat(d, p + "Alpha"));
}
float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The temporary stream closes again at once; true means only that the file can be opened, not that
// it holds a picture.
bool readable(const std::string& path) { return static_cast<bool>(std::ifstream(path, std::ios::binary)); }

// Gzip or zlib streams inflated, at most kMaxInflated bytes; other data is left as it is.
bool inflateIfCompressed(std::vector<uint8_t>* data) {
    // 64 MiB. The cap bounds the memory that a small but highly compressed stream can claim.
    constexpr size_t kMaxInflated = 64u << 20;
    const bool gzip = data->size() > 2 && (*data)[0] == 0x1F && (*data)[1] == 0x8B;
    // A zlib header has 8 (deflate) in the low four bits of its first byte, and its first two
    // bytes, read as a big-endian number, divide by 31: 0x78 0x9C is 30876, or 31 * 996. A PNG
    // starts with 0x89 and a JPEG with 0xFF, so neither matches and both pass through untouched.
    const bool zlib = data->size() > 2 && ((*data)[0] & 0x0F) == 8 && (((*data)[0] << 8) | (*data)[1]) % 31 == 0;
    if (!gzip && !zlib) return true;
    z_stream stream{};
    // 15 asks for the largest window, and adding 32 lets zlib detect a gzip or zlib header itself,
    // so one call serves both.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return false;
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    stream.next_in = data->data();
    stream.avail_in = static_cast<uInt>(data->size());
    int result = Z_OK;
    // A truncated stream ends the loop with Z_BUF_ERROR once no progress is possible, and one that
    // passes the cap before its end leaves with Z_OK; neither is Z_STREAM_END, so both are refused
    // below.
    while (result == Z_OK && out.size() <= kMaxInflated) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) return false;
    // The swap waits for a complete stream; after a failure the caller still has its original
    // bytes.
    data->swap(out);
    return true;
}

// The picture a particle file carries in "textureImageData" (base64 of a
// PNG or JPEG, gzipped or not), cached under key when there is one; null
// with a log line.
Texture2D* embeddedTexture(Dictionary* d, const std::string& key) {
    auto* text = dynamic_cast<String*>(d->objectForKey("textureImageData"));
    if (!text || text->getString().empty()) return nullptr;
    std::vector<uint8_t> bytes;
    Image image;
    // The steps run left to right and stop at the first failure. Inflating replaces the contents
    // of bytes in place, so the picture decoder sees the final data whether or not it was
    // compressed.
    if (!decodeBase64(text->getString(), &bytes) || !inflateIfCompressed(&bytes) ||
        !image.initWithImageData(bytes.data(), bytes.size())) {
        ENGINE_LOG("ParticleSystem: the embedded texture of \"%s\" is not a PNG or JPEG picture", key.c_str());
        return nullptr;
    }
    return TextureCache::getInstance()->addUIImage(&image, key);
}
}  // namespace

// ---- set-up ----

// Each system takes its seed from the visual generator, so two systems
// started together do not show the same burst.
ParticleSystemQuad::ParticleSystemQuad()
    : m_tBlendFunc(kBlendFuncAlphaPremultiplied), m_random(static_cast<uint32_t>(visualRandom()())) {}

ParticleSystemQuad::~ParticleSystemQuad() {
    if (m_pTextureAtlas) m_pTextureAtlas->release();
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plist) {
    auto* p = new ParticleSystemQuad();
    return autoreleasedIf(p, p->initWithFile(plist));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned total) {
    auto* p = new ParticleSystemQuad();
    return autoreleasedIf(p, p->initWithTotalParticles(total));
}

bool ParticleSystemQuad::initWithTotalParticles(unsigned total) {
    if (total == 0 || !Node::init()) return false;
    m_uTotalParticles = total;
    // update() stops emitting at this total, so push_back() does not have to reallocate during
    // play.
    m_particles.reserve(total);
    setShaderProgram(ShaderCache::getInstance()->programForKey(kShader_PositionTextureColor));
    return true;
}

bool ParticleSystemQuad::initWithFile(const std::string& plist) {
    const std::string path = TextureCache::fullPath(plist);
    Dictionary* dictionary = PlistReader::dictionaryWithContentsOfFile(path);
    if (!dictionary) return false;
    // The slash is kept so that a file name can be appended directly: "fx/smoke.plist" gives
    // "fx/". A path without a slash gives an empty directory.
    const size_t slash = path.find_last_of('/');
    return initWithDictionary(dictionary, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
}

// Fails when there are no particles or no texture can be found. The texture is set last because
// setTexture() needs the particle total for the atlas and may replace the blend function read
// here.
bool ParticleSystemQuad::initWithDictionary(Dictionary* d, const std::string& directory) {
    const unsigned total = static_cast<unsigned>(plistFloat(d, "maxParticles"));
    if (!initWithTotalParticles(total)) {
        ENGINE_LOG("ParticleSystem: no particles (maxParticles %u)", total);
        return false;
    }
    angle = plistFloat(d, "angle");
    angleVar = plistFloat(d, "angleVariance");
    duration = plistFloat(d, "duration", kDurationInfinity);
    m_tBlendFunc = {static_cast<unsigned>(plistFloat(d, "blendFuncSource", 1)),
                    static_cast<unsigned>(plistFloat(d, "blendFuncDestination", 0x0303))};
    startColor = color(d, "startColor");
    startColorVar = color(d, "startColorVariance");
    endColor = color(d, "finishColor");
    endColorVar = color(d, "finishColorVariance");
    startSize = plistFloat(d, "startParticleSize");
    startSizeVar = plistFloat(d, "startParticleSizeVariance");
    endSize = plistFloat(d, "finishParticleSize");
    endSizeVar = plistFloat(d, "finishParticleSizeVariance");
    sourcePosition = Point(plistFloat(d, "sourcePositionx"), plistFloat(d, "sourcePositiony"));
    posVar = Point(plistFloat(d, "sourcePositionVariancex"), plistFloat(d, "sourcePositionVariancey"));
    startSpin = plistFloat(d, "rotationStart");
    startSpinVar = plistFloat(d, "rotationStartVariance");
    endSpin = plistFloat(d, "rotationEnd");
    endSpinVar = plistFloat(d, "rotationEndVariance");
    positionType = static_cast<ParticlePositionType>(static_cast<int>(plistFloat(d, "positionType")));
    // Only the value 1 selects radius mode; other values fall back to gravity mode.
    emitterMode = static_cast<int>(plistFloat(d, "emitterType")) == 1 ? ParticleEmitterMode::Radius
                                                                      : ParticleEmitterMode::Gravity;
    gravity = Point(plistFloat(d, "gravityx"), plistFloat(d, "gravityy"));
    speed = plistFloat(d, "speed");
    speedVar = plistFloat(d, "speedVariance");
    radialAccel = plistFloat(d, "radialAcceleration");
    radialAccelVar = plistFloat(d, "radialAccelVariance");
    tangentialAccel = plistFloat(d, "tangentialAcceleration");
    tangentialAccelVar = plistFloat(d, "tangentialAccelVariance");
    // Particles start at maxRadius and end at minRadius, so with the larger value in maxRadius
    // they spiral inwards.
    startRadius = plistFloat(d, "maxRadius");
    startRadiusVar = plistFloat(d, "maxRadiusVariance");
    endRadius = plistFloat(d, "minRadius");
    rotatePerSecond = plistFloat(d, "rotatePerSecond");
    rotatePerSecondVar = plistFloat(d, "rotatePerSecondVariance");
    life = plistFloat(d, "particleLifespan");
    lifeVar = plistFloat(d, "particleLifespanVariance");
    // 100 particles living 2 seconds give 50 a second, which roughly replaces the ones that die
    // and keeps the system full. A life of 0 gives a rate of 0, and update() then emits nothing.
    emissionRate = life > 0 ? total / life : 0;

    auto* textureName = dynamic_cast<String*>(d->objectForKey("textureFileName"));
    const std::string name = textureName ? textureName->getString() : std::string();
    // The picture file when there is one, else the picture carried in the file.
    const std::string path = name.empty() || name[0] == '/' ? name : directory + name;
    TextureCache* cache = TextureCache::getInstance();
    // The cache is asked first, under the same path that is passed to embeddedTexture() as its
    // key, so a texture already loaded needs no second decoding.
    Texture2D* texture = path.empty() ? nullptr : cache->textureForKey(path);
    const bool embedded = d->objectForKey("textureImageData") != nullptr;
    // With an embedded picture to fall back on, the file is loaded only if it can be opened.
    // Without one, addImage() is tried in any case, as there is nothing else to use.
    if (!texture && !path.empty() && (!embedded || readable(TextureCache::fullPath(path))))
        texture = cache->addImage(path);
    if (!texture && embedded) texture = embeddedTexture(d, path);  // without a name: not cached
    if (!texture) {
        ENGINE_LOG("ParticleSystem: no texture \"%s\"", name.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

// The first call creates the atlas with room for m_uTotalParticles quads; later calls only swap
// its texture. Null is ignored and the current texture stays. Only the exact premultiplied blend
// pair is replaced, so an additive or other chosen blend survives, and a later premultiplied
// texture does not switch the pair back.
void ParticleSystemQuad::setTexture(Texture2D* texture) {
    if (!texture) return;
    if (!m_pTextureAtlas) {
        m_pTextureAtlas = new TextureAtlas();
        m_pTextureAtlas->initWithTexture(texture, m_uTotalParticles);
    } else {
        m_pTextureAtlas->setTexture(texture);
    }
    // The premultiplied default on a straight-alpha texture would show its
    // transparent texels' colour: blend by source alpha instead.
    if (!texture->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE && m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA)
        m_tBlendFunc = kBlendFuncAlphaNonPremultiplied;
}

Texture2D* ParticleSystemQuad::getTexture() const { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

// ---- life ----

float ParticleSystemQuad::random11() { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_random); }

// Updates are scheduled only between onEnter() and onExit(), so particles of a node that has left
// the scene keep their state and carry on when it returns.
void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdateWithPriority(1);
}

void ParticleSystemQuad::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

// Ends emission only; the list is left alone so that living particles can fade out. resetSystem()
// makes the system emit again.
void ParticleSystemQuad::stopSystem() {
    m_bIsActive = false;
    m_fElapsed = duration;
    m_fEmitCounter = 0;
}

// Unlike stopSystem(), this drops the living particles at once. The random generator is not
// reseeded, so the next run differs from the last.
void ParticleSystemQuad::resetSystem() {
    m_bIsActive = true;
    m_fElapsed = 0;
    m_fEmitCounter = 0;
    m_particles.clear();
}

// With a fixed seed the result depends on the sequence of random11() calls, so adding, removing or
// moving one changes the particles that follow.
void ParticleSystemQuad::addParticle() {
    Particle p{};
    // A life of 1 with a variance of 0.5 gives 0.5 to 1.5 seconds; a negative result becomes 0.
    p.timeToLive = std::max(0.0f, life + lifeVar * random11());
    p.pos = Point(sourcePosition.x + posVar.x * random11(), sourcePosition.y + posVar.y * random11());
    auto colorOf = [&](const Color4F& c, const Color4F& v) {
        return Color4F(clamp01(c.r + v.r * random11()), clamp01(c.g + v.g * random11()),
                       clamp01(c.b + v.b * random11()), clamp01(c.a + v.a * random11()));
    };
    const Color4F start = colorOf(startColor, startColorVar);
    const Color4F end = colorOf(endColor, endColorVar);
    p.color = start;
    // Divisor for the per-second rates below. A particle with no life gets 1 to avoid dividing by
    // zero; update() drops it on its first pass.
    const float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    p.deltaColor =
        Color4F((end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl, (end.a - start.a) / ttl);
    const float size0 = std::max(0.0f, startSize + startSizeVar * random11());
    p.size = size0;
    // The marker is compared before the clamp, which would otherwise turn its -1 into 0 and shrink
    // the particle away. In the other case, 10 growing to 30 over 2 seconds gives 10 a second.
    if (endSize == kSizeEqualToStartSize)
        p.deltaSize = 0;
    else
        p.deltaSize = (std::max(0.0f, endSize + endSizeVar * random11()) - size0) / ttl;
    const float spin0 = startSpin + startSpinVar * random11();
    p.rotation = spin0;
    p.deltaRotation = (endSpin + endSpinVar * random11() - spin0) / ttl;
    // The system's place at emission, which updateQuads() compares with its place when drawn.
    // Grouped leaves it at zero because it is not used there.
    if (positionType == ParticlePositionType::Free)
        p.startPos = convertToWorldSpace(Point());
    else if (positionType == ParticlePositionType::Relative)
        p.startPos = m_obPosition;
    // One angle serves both modes: the direction of flight in gravity mode, the starting point on
    // the circle in radius mode.
    const float a = degreesToRadians(angle + angleVar * random11());
    if (emitterMode == ParticleEmitterMode::Gravity) {
        const float s = speed + speedVar * random11();
        p.dir = Point(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = radialAccel + radialAccelVar * random11();
        p.tangentialAccel = tangentialAccel + tangentialAccelVar * random11();
    } else {
        const float r0 = startRadius + startRadiusVar * random11();
        const float r1 = endRadius + endRadiusVar * random11();
        p.radius = r0;
        p.deltaRadius = (r1 - r0) / ttl;
        p.angle = a;
        // Despite the field's name the value is stored in radians per second, as update() adds it
        // to an angle in radians.
        p.degreesPerSecond = degreesToRadians(rotatePerSecond + rotatePerSecondVar * random11());
    }
    m_particles.push_back(p);
}

void ParticleSystemQuad::update(float dt) {
    if (m_bIsActive && emissionRate > 0) {
        const float rate = 1.0f / emissionRate;
        // Time is not saved up while the system is full, so a freed place is not followed by a
        // burst for the whole wait.
        if (m_particles.size() < m_uTotalParticles) m_fEmitCounter += dt;
        // Several particles can be due in one frame: at 50 a second the rate is 0.02, so a frame
        // of 0.05 emits two and carries 0.01 over to the next.
        while (m_particles.size() < m_uTotalParticles && m_fEmitCounter > rate) {
            addParticle();
            m_fEmitCounter -= rate;
        }
        m_fElapsed += dt;
        if (duration != kDurationInfinity && m_fElapsed > duration) stopSystem();
    }
    // Move the living, drop the dead (compacting in place, no reordering of the rest).
    size_t alive = 0;
    // Particles emitted above are aged and moved here in the same frame. alive never exceeds i, so
    // a write cannot overwrite a particle that is still to be read.
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (emitterMode == ParticleEmitterMode::Gravity) {
            // Directions are taken from the emitter's origin: a particle at (3, 4) gets radial
            // (0.6, 0.8) and tangential (-0.8, 0.6). At the origin itself both are zero, which
            // avoids a division by zero and leaves gravity alone to act.
            const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
            const Point radial = length > 0 ? Point(p.pos.x / length, p.pos.y / length) : Point();
            const Point tangential(-radial.y, radial.x);
            const Point accel(radial.x * p.radialAccel + tangential.x * p.tangentialAccel + gravity.x,
                              radial.y * p.radialAccel + tangential.y * p.tangentialAccel + gravity.y);
            // Velocity is updated before position, so this frame's acceleration already counts in
            // the move.
            p.dir = p.dir + accel * dt;
            p.pos = p.pos + p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius, replacing the one addParticle() gave
            // it.
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        m_particles[alive++] = p;
    }
    m_particles.resize(alive);
    // The node leaves only after emission has stopped and the last particle has died. Removal
    // comes last because it may release the node, and no member is touched after it.
    if (!m_bIsActive && m_particles.empty() && m_bAutoRemoveOnFinish && m_pParent) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// ---- drawing ----

void ParticleSystemQuad::updateQuads(const Point& currentPosition) {
    m_pTextureAtlas->removeAllQuads();
    // Colours are premultiplied only for the premultiplied blend; the other blends
    // (additive fire, source-alpha smoke) apply the particle's alpha themselves.
    const bool premultiply = getTexture()->hasPremultipliedAlpha() && m_tBlendFunc.src == GL_ONE &&
                             m_tBlendFunc.dst == GL_ONE_MINUS_SRC_ALPHA;
    unsigned index = 0;
    for (const Particle& p : m_particles) {
        Point pos = p.pos;
        // Takes back the system's movement since emission: emitted at x = 100 and drawn with the
        // system at 130, a particle shifts by -30 and stays in place. Free measures this in world
        // space; Relative measures the node's own position, so a moving parent still carries the
        // particles.
        if (positionType != ParticlePositionType::Grouped) pos = pos - (currentPosition - p.startPos);
        const float half = p.size / 2;
        // The minus sign makes positive degrees turn clockwise when y points up.
        const float r = -degreesToRadians(p.rotation);
        const float c = std::cos(r), s = std::sin(r);
        auto corner = [&](float x, float y) { return Vertex3F{pos.x + x * c - y * s, pos.y + x * s + y * c, 0}; };
        const float a = clamp01(p.color.a);
        const float m = premultiply ? a : 1.0f;
        // Clamping matters because converting a float outside the byte range is undefined. With
        // red 1 and alpha 0.5 the red byte is 127 when premultiplied and 255 otherwise; alpha is
        // 127 in both cases.
        const Color4B col(uint8_t(clamp01(p.color.r) * m * 255), uint8_t(clamp01(p.color.g) * m * 255),
                          uint8_t(clamp01(p.color.b) * m * 255), uint8_t(a * 255));
        V3F_C4B_T2F_Quad q;
        // The picture's first row is its top, so v is 1 along the bottom edge and 0 along the top.
        q.bl = {corner(-half, -half), col, {0, 1}};
        q.br = {corner(half, -half), col, {1, 1}};
        q.tl = {corner(-half, half), col, {0, 0}};
        q.tr = {corner(half, half), col, {1, 0}};
        m_pTextureAtlas->updateQuad(q, index++);
    }
}

void ParticleSystemQuad::draw() {
    // updateQuads() uses the atlas and its texture without checking them, so this test has to come
    // first.
    if (!m_pTextureAtlas || !getTexture() || m_particles.empty() || !m_pShaderProgram) return;
    Point current;
    if (positionType == ParticlePositionType::Free)
        current = convertToWorldSpace(Point());
    else if (positionType == ParticlePositionType::Relative)
        current = m_obPosition;
    updateQuads(current);
    // The program has to be current before its uniforms are set, since OpenGL applies uniform
    // values to the program in use.
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    m_pTextureAtlas->drawQuads();
}

}  // namespace engine
