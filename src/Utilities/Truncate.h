#ifndef UTILITIES_TRUNCATE_H
#define UTILITIES_TRUNCATE_H

#include <string>
#include <string_view>

// Removes spaces and tabs at both ends. A text made only of blanks is returned unchanged.
std::string truncate(std::string s);

// The same trimming on a view, so the parser can cut pieces without copying them.
std::string_view truncateView(std::string_view s);

#endif
