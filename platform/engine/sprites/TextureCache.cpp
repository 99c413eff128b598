/*
 * Keeps textures in a map and fills it from files, from pictures in memory or through a worker
 * thread. Each route into the map ends in store, after a lookup has found the key absent. An
 * asynchronous load is a Request that the worker decodes without touching the map; the main thread
 * then takes it from the front of the queue, makes the texture and runs the callback. m_mutex
 * guards the queue, the request states and m_stopping, while m_textures has no lock and belongs to
 * the main thread.
 */
#include "engine/sprites/TextureCache.h"

#include <exception>

#include "engine/scene/Director.h"
#include "engine/sprites/Image.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Macros.h"
#include "engine/services/ResourcePath.h"

namespace engine {

// ---- private helpers ----

namespace {
TextureCache* g_cache = nullptr;
}  // namespace

// One load, owned by the queue until processAsyncLoads pops it or the destructor deletes it. The
// state goes from Queued to Decoding to Done under m_mutex; key, target and callback are set
// before queuing and then left alone.
struct TextureCache::Request {
    enum class State { Queued, Decoding, Done };
    std::string key;  // full path
    Object* target = nullptr;
    AsyncCallback callback;
    Image* image = nullptr;  // decoded picture, or null when decoding failed
    State state = State::Queued;
};

// ---- set-up ----

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

void TextureCache::purge() {
    // The scheduled step holds a reference while loads are pending.
    if (!g_cache) return;
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(g_cache);
    g_cache->release();
    g_cache = nullptr;
}

std::string TextureCache::fullPath(const std::string& path) { return resolveResourcePath(path); }

TextureCache::~TextureCache() {
    {
        // Set under the lock, so the worker cannot test m_stopping, miss the change and then sleep
        // through the notification.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Join before freeing the requests, as the worker may still write to the one it is decoding.
    // Loads not yet delivered are then dropped without a callback.
    if (m_worker.joinable()) m_worker.join();
    for (Request* request : m_requests) {
        if (request->image) request->image->release();
        if (request->target) request->target->release();
        delete request;
    }
    for (auto& entry : m_textures) entry.second->release();
}

// ---- synchronous API ----

Texture2D* TextureCache::store(Image* image, const std::string& key, bool fromFile) {
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(image)) {
        texture->release();
        ENGINE_LOG("TextureCache: cannot make a texture of \"%s\"", key.c_str());
        return nullptr;
    }
    // Only a key that names a file can serve to read the picture again.
    if (fromFile) texture->setReloadPath(key);
    // Callers look the key up first: overwriting an entry would lose the old texture's reference
    // without releasing it.
    m_textures[key] = texture;  // the creation reference becomes the cache's
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    ENGINE_ASSERT(!path.empty(), "TextureCache: path must not be empty");
    if (path.empty()) return nullptr;
    const std::string key = fullPath(path);
    if (Texture2D* cached = textureForKey(key)) return cached;
    Image image;
    if (!image.initWithImageFile(key)) {
        ENGINE_LOG("TextureCache: cannot load \"%s\"", key.c_str());
        // Nothing is stored for a failed load, so the next call tries the file again.
        return nullptr;
    }
    return store(&image, key, true);
}

// The lookup comes before the null check, so a cached key answers even without an image. A new key
// is stored as given, not resolved to a full path.
Texture2D* TextureCache::addUIImage(Image* image, const std::string& key) {
    if (!key.empty())
        if (Texture2D* cached = textureForKey(key)) return cached;
    if (!image) return nullptr;
    if (key.empty()) {
        // Not cached: the caller gets an autoreleased texture.
        Texture2D* texture = new Texture2D();
        if (!texture->initWithImage(image)) {
            texture->release();
            return nullptr;
        }
        texture->autorelease();
        return texture;
    }
    return store(image, key, false);
}

std::map<std::string, Texture2D*>::const_iterator TextureCache::find(const std::string& key) const {
    // Keys from addUIImage may not be full paths, so the key is tried as given first; the path is
    // resolved only on a miss.
    auto it = m_textures.find(key);
    return it != m_textures.end() ? it : m_textures.find(fullPath(key));
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

std::string TextureCache::keyForTexture(const Texture2D* texture) const {
    for (const auto& entry : m_textures)
        if (entry.second == texture) return entry.first;
    return std::string();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            Texture2D* t = it->second;
            // Erase before release, since the release may destroy the texture and the map must not
            // still point to it. erase answers the next entry, which keeps the loop valid.
            it = m_textures.erase(it);
            t->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = find(key);
    if (it == m_textures.end()) return;
    Texture2D* texture = it->second;
    m_textures.erase(it);
    texture->release();
}

void TextureCache::removeAllTextures() {
    std::map<std::string, Texture2D*> all;
    // The map is emptied before the first release, so code run by a texture's destruction finds no
    // half-released entries.
    all.swap(m_textures);
    for (auto& entry : all) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // The 1 is the cache's own reference; a pointer borrowed without retain does not count, so
        // its texture goes too.
        if (it->second->retainCount() == 1) {
            Texture2D* texture = it->second;
            it = m_textures.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

unsigned TextureCache::dumpCachedTextureInfo() const {
    unsigned bytes = 0;
    for (const auto& entry : m_textures) {
        const Texture2D* t = entry.second;
        const unsigned bpp = Texture2D::bitsPerPixelForFormat(t->getPixelFormat());
        // For example, 256 x 256 at 32 bits per pixel is 262144 bytes, logged as 256 KB.
        const unsigned size = t->getPixelsWide() * t->getPixelsHigh() * bpp / 8;
        bytes += size;
        ENGINE_LOG("\"%s\" rc=%u id=%u %u x %u @ %u bpp => %u KB", entry.first.c_str(), t->retainCount(), t->getName(),
                   t->getPixelsWide(), t->getPixelsHigh(), bpp, size / 1024);
    }
    ENGINE_LOG("TextureCache: %u textures, %.2f MB", count(), bytes / (1024.0 * 1024.0));
    return count();
}

void TextureCache::reloadAllTextures() { Texture2D::reloadAllTextures(); }

// ---- asynchronous loads ----

void TextureCache::addImageAsync(const std::string& path, Object* target, AsyncCallback callback) {
    const std::string key = fullPath(path);
    if (Texture2D* cached = textureForKey(key)) {
        // Here the callback runs before addImageAsync returns, and target is not retained.
        if (callback) callback(cached);
        return;
    }
    Request* request = new Request();
    request->key = key;
    request->target = target;
    request->callback = std::move(callback);
    if (target) target->retain();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        // The thread starts with the first uncached load and serves the later ones too.
        if (!m_worker.joinable()) m_worker = std::thread(&TextureCache::workerLoop, this);
    }
    m_wake.notify_one();
    // Scheduling again while scheduled only keeps the interval.
    Director::getInstance()->getScheduler()->scheduleSelector(ENGINE_SCHEDULE_SELECTOR(TextureCache::asyncStep), this,
                                                              0, false);
}

void TextureCache::asyncStep(float) {
    processAsyncLoads();
    if (pendingAsyncLoads() == 0)
        Director::getInstance()->getScheduler()->unscheduleSelector(ENGINE_SCHEDULE_SELECTOR(TextureCache::asyncStep),
                                                                    this);
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        Request* next = nullptr;
        // Picks the oldest Queued request with the lock held. The queue is scanned before
        // sleeping, so a notification sent during a decode is not missed; stopping wins over
        // queued work.
        m_wake.wait(lock, [&] {
            if (m_stopping) return true;
            for (Request* r : m_requests)
                if (r->state == Request::State::Queued) {
                    next = r;
                    return true;
                }
            return false;
        });
        if (m_stopping) return;
        next->state = Request::State::Decoding;
        const std::string key = next->key;
        // Decoding runs unlocked so that the main thread can go on queuing. next stays valid
        // because only Done requests are popped and the destructor joins first.
        lock.unlock();
        Image* image = nullptr;
        // A picture this thread cannot decode (memory running out included)
        // fails its own load only.
        try {
            image = new Image();
            if (!image->initWithImageFile(key)) {
                image->release();
                image = nullptr;
            }
        } catch (const std::exception& e) {
            ENGINE_LOG("TextureCache: decoding \"%s\" failed: %s", key.c_str(), e.what());
            if (image) image->release();
            image = nullptr;
        }
        lock.lock();
        next->image = image;
        next->state = Request::State::Done;
        m_decoded.notify_all();
    }
}

unsigned TextureCache::processAsyncLoads() {
    unsigned ran = 0;
    for (;;) {
        Request* request = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Only the front counts: if the second request is Done while the first is still
            // decoding, both wait, which keeps the callbacks in order.
            if (m_requests.empty() || m_requests.front()->state != Request::State::Done) break;
            request = m_requests.front();
            m_requests.pop_front();
        }
        // addImage or an earlier request for the same path may have stored the key meanwhile; that
        // texture is used and this picture is dropped.
        Texture2D* texture = textureForKey(request->key);
        if (!texture && request->image) texture = store(request->image, request->key, true);
        if (!texture) ENGINE_LOG("TextureCache: cannot load \"%s\"", request->key.c_str());
        // The lock is not held here, so a callback may call addImageAsync, which takes the same
        // non-recursive mutex.
        if (request->callback) request->callback(texture);
        if (request->image) request->image->release();
        if (request->target) request->target->release();
        delete request;
        ++ran;
    }
    return ran;
}

unsigned TextureCache::waitForAsyncLoads() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // An empty queue passes at once. The lock must be gone before processAsyncLoads takes it
        // again; loads queued by the callbacks are not waited for.
        m_decoded.wait(lock, [&] {
            for (Request* r : m_requests)
                if (r->state != Request::State::Done) return false;
            return true;
        });
    }
    return processAsyncLoads();
}

unsigned TextureCache::pendingAsyncLoads() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<unsigned>(m_requests.size());
}

}  // namespace engine
