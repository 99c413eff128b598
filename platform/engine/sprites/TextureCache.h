// Textures by full path, shared by every user of the same picture.
//
// The cache holds one reference to each texture it stores; addImage answers a
// borrowed pointer (retain it to keep it past removeUnusedTextures). Pictures
// can also be decoded on a worker thread: the upload and the callback then run
// on the main thread, in request order, from processAsyncLoads (a scheduled
// step) or from waitForAsyncLoads (tests).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/sprites/Texture2D.h"

namespace engine {

class TextureCache : public Object {
public:
    using AsyncCallback = std::function<void(Texture2D*)>;

    // The cache, created on first call. Main thread only (as is every method
    // below unless it says otherwise).
    static TextureCache* getInstance();
    // Stops the worker, releases the cache and its references.
    static void purge();
    // The key of a name: its full path (ResourcePath.h).
    static std::string fullPath(const std::string& path);

    // The texture of a picture file, loaded on first request; null with a log
    // line when the file is missing or cannot be decoded.
    Texture2D* addImage(const std::string& path);
    // Stores a texture made from a picture in memory under key (a cached key wins).
    Texture2D* addUIImage(Image* image, const std::string& key);
    // Null when the key is not cached.
    Texture2D* textureForKey(const std::string& key) const;
    // Empty when the texture is not cached.
    std::string keyForTexture(const Texture2D* texture) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops every texture nobody else holds (reference count 1).
    void removeUnusedTextures();
    // Logs one line per texture and a total; answers the number of textures.
    unsigned dumpCachedTextureInfo() const;
    unsigned count() const { return static_cast<unsigned>(m_textures.size()); }
    // Rebuilds every live texture after the context was lost.
    static void reloadAllTextures();

    // Decodes path on the worker; callback runs later on the main thread with the
    // texture (null when loading failed). A cached path answers at once. target,
    // when given, is retained until the callback ran.
    void addImageAsync(const std::string& path, Object* target, AsyncCallback callback);
    // Uploads finished decodes and calls their callbacks, in request order; stops
    // at the first request still being decoded. Answers the callbacks run.
    unsigned processAsyncLoads();
    // Blocks until every pending decode finished, then processes them.
    unsigned waitForAsyncLoads();
    unsigned pendingAsyncLoads() const;
    // The director's scheduler runs this every frame while loads are pending.
    void asyncStep(float dt);

private:
    TextureCache() = default;
    ~TextureCache() override;

    struct Request;
    void workerLoop();
    Texture2D* store(Image* image, const std::string& key, bool fromFile);
    // The entry of key as given, else of its full path; end() when neither is cached.
    std::map<std::string, Texture2D*>::const_iterator find(const std::string& key) const;

    std::map<std::string, Texture2D*> m_textures;

    // Requests in order; the worker fills in decoded pictures. Guarded by m_mutex.
    std::deque<Request*> m_requests;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_decoded;
    std::thread m_worker;
    bool m_stopping = false;
};

}  // namespace engine
