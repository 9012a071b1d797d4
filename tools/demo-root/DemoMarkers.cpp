// The demo root's map markers: "Config/Marker.xml" with the markers of the
// demo map and "Config/MarkerOther.xml", which overrides one of them.
#include <string>
#include <utility>
#include <vector>

#include "DemoRoot.h"

namespace demoroot {

std::vector<std::pair<std::string, std::string>> demoMarkerFiles() {
    const std::string markers =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Markers>\n"
        "  <Marker id=\"demo\">\n"
        "    <Config id=\"1\" name=\"安全区\" x=\"20\" y=\"15\" show_type=\"-1\" color=\"250\"/>\n"
        "    <Config id=\"2\" name=\"武器店\" x=\"8\" y=\"30\" show_type=\"0\"/>\n"
        "    <Config id=\"3\" name=\"传送员\" x=\"40\" y=\"10\" show_type=\"1\" color=\"251\"/>\n"
        "    <Config id=\"4\" name=\"隐藏点\" x=\"1\" y=\"1\" visible=\"0\"/>\n"
        "  </Marker>\n"
        "</Markers>\n";
    const std::string other =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Markers>\n"
        "  <Marker id=\"demo\">\n"
        "    <Config id=\"2\" name=\"铁匠铺\" x=\"9\" y=\"31\" show_type=\"-1\"/>\n"
        "  </Marker>\n"
        "</Markers>\n";
    return {{"Config/Marker.xml", markers}, {"Config/MarkerOther.xml", other}};
}

}  // namespace demoroot
