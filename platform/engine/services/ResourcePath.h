// How the drawing part turns resource names (pictures, sheets, fonts) into
// full paths: through the file utilities' search order unless a resolver is
// installed (tests may install their own).
#pragma once

#include <functional>
#include <string>

namespace engine {

using ResourcePathResolver = std::function<std::string(const std::string&)>;

// Installs a lookup (null restores the search order). Main thread, before loading.
void setResourcePathResolver(ResourcePathResolver resolver);
// The full path of a name; never fails (an unknown name comes back as it is).
std::string resolveResourcePath(const std::string& name);

}  // namespace engine
