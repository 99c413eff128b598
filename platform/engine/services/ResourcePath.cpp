/*
 * Sends resource names to the installed resolver when there is one and otherwise to the file
 * utilities' search order.
 */
#include "engine/services/ResourcePath.h"

#include "engine/services/FileUtils.h"

namespace engine {

namespace {
ResourcePathResolver g_resolver;
}

void setResourcePathResolver(ResourcePathResolver resolver) { g_resolver = std::move(resolver); }

std::string resolveResourcePath(const std::string& name) {
    if (g_resolver) return g_resolver(name);
    return FileUtils::shared().fullPathForFilename(name);
}

}  // namespace engine
