// The studio's page, compiled into the program from page/studio.html, studio.css and studio.js.
#pragma once

#include <string>
#include <string_view>

namespace inkhost {

// The HTML, with the token filled in where it loads its script and styles.
std::string studioPage(const std::string& token);
std::string_view studioScript();
std::string_view studioStyles();

}  // namespace inkhost
