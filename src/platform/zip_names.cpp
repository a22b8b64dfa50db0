#include <string_view>

#include "platform/zip.h"

namespace morvel::platform {

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7f || ch == '\\') return false;
    // "C:" and the like would be a drive on some systems.
    if (name.size() >= 2 && name[1] == ':') return false;
    std::string_view rest = name;
    if (rest.back() == '/') rest.remove_suffix(1);  // a folder entry
    while (true) {
        size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace morvel::platform
