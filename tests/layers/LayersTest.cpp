// The layers of docs/ARCHITECTURE.md, enforced on the sources: every
// project include of a folder of src/ names a layer that folder may use,
// and the GUI-free layers include no header of Qt Gui or Qt Widgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What a layer may include besides itself: the table of docs/ARCHITECTURE.md,
// "Layers", with the layers below each listed whole. A folder of src/ belongs
// to the longest layer name it starts with.
struct Layer {
    // A folder path under src/, such as "platform/widgets".
    std::string name;
    // Checked as it stands with no chaining, so each set must name every layer allowed, sub-layers
    // included.
    std::set<std::string> uses;
    // Includes neither Qt Gui nor Qt Widgets.
    bool guiFree = false;
    // Includes Qt Gui but not Qt Widgets.
    bool widgetFree = false;
};

// The table is built once on first call. Its fields are positional: the third is guiFree and the
// fourth is widgetFree, so "core/resources" may use Qt Gui but not Qt Widgets, while "ui" may use
// both.
const std::vector<Layer>& Layers()
{
    const std::set<std::string> platform{"platform"};
    const std::set<std::string> core{"platform", "core"};
    static const std::vector<Layer> layers{
        {"platform", {}, true},
        {"platform/dbus", platform, true},
        {"platform/widgets", platform},
        {"core", platform, true},
        {"core/resources", core, false, true},
        {"recordings", core, true},
        {"hub", {"platform", "core", "recordings"}, true},
        {"controls", {"platform", "platform/widgets", "core", "core/resources"}},
        {"playback", {"platform", "platform/widgets", "core", "core/resources", "recordings", "hub", "controls"}},
        {"settings", core, true},
        {"settings/dialogs", {"platform", "platform/dbus", "platform/widgets", "core", "settings"}},
        {"ui",
         {"platform", "platform/dbus", "platform/widgets", "core", "core/resources", "recordings", "hub", "controls",
          "playback", "settings", "settings/dialogs"}},
        {"app",
         {"platform", "platform/dbus", "platform/widgets", "core", "core/resources", "recordings", "hub", "controls",
          "playback", "settings", "settings/dialogs", "ui"}},
    };
    return layers;
}

// The layer of a path under src/ ("ui/mainwindow/X.h" is in "ui").
const Layer* LayerOf(const std::string& path)
{
    // The longest name wins: "platform/widgets/DialogBuilder.h" matches both "platform" and
    // "platform/widgets" and gets the latter.
    const Layer* found = nullptr;
    for (const Layer& layer : Layers()) {
        // A '/' must follow the name, so "platformer/X.h" is in no layer, and neither is a path
        // equal to a layer name.
        const bool inside = path.compare(0, layer.name.size(), layer.name) == 0 && path.size() > layer.name.size()
                            && path[layer.name.size()] == '/';
        if (inside && (!found || layer.name.size() > found->name.size()))
            found = &layer;
    }
    return found;
}

// The file names in one Qt header folder, such as "QImage"; subfolders are not entered.
std::set<std::string> HeaderNames(const char* folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

struct Include {
    std::string file;  // under src/
    std::string target;
    bool project;  // "…" rather than <…>
};

std::vector<Include> Includes()
{
    // Group 1 is the opening quote or '<', which tells project includes from system ones; group 2
    // is the included path.
    static const std::regex line(R"re(^\s*#\s*include\s*(["<])([^">]+)[">])re");
    std::vector<Include> includes;
    const fs::path src(KESTROV_SOURCE_DIR);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        // generic_string gives '/' separators, which LayerOf's prefix test relies on.
        const std::string file = fs::relative(entry.path(), src).generic_string();
        std::ifstream in(entry.path());
        for (std::string text; std::getline(in, text);) {
            std::smatch match;
            if (std::regex_search(text, match, line))
                includes.push_back({file, match[2].str(), match[1].str() == "\""});
        }
    }
    return includes;
}

TEST(Layers, EveryFolderOfTheSourcesBelongsToALayer)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(KESTROV_SOURCE_DIR)) {
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp")) {
            const std::string file = fs::relative(entry.path(), KESTROV_SOURCE_DIR).generic_string();
            EXPECT_NE(LayerOf(file), nullptr) << file << " lies in no layer";
        }
    }
}

TEST(Layers, NoLayerIncludesOneAboveItOrBesideIt)
{
    std::vector<std::string> breaks;
    const std::vector<Include> includes = Includes();
    // Reading nothing would let the check below pass with no includes, so a minimum count is
    // required.
    ASSERT_GT(includes.size(), 1000u) << "the sources were read";
    for (const Include& include : includes) {
        const Layer* from = LayerOf(include.file);
        // Only project includes are resolved to a layer, with the target read as a path under
        // src/; system includes, targets in no layer and includes inside a single layer are
        // skipped.
        const Layer* to = include.project ? LayerOf(include.target) : nullptr;
        if (!from || !to || to == from)
            continue;
        if (!from->uses.count(to->name))
            breaks.push_back(include.file + " includes " + include.target);
    }
    EXPECT_EQ(breaks, std::vector<std::string>{});
}

TEST(Layers, TheGuiFreeLayersIncludeNoQtGuiOrWidgets)
{
    const std::set<std::string> gui = HeaderNames(KESTROV_QT_GUI_HEADERS);
    const std::set<std::string> widgets = HeaderNames(KESTROV_QT_WIDGETS_HEADERS);
    // Guards against wrong header folders, which would let every Qt include pass.
    ASSERT_TRUE(gui.count("QImage") && widgets.count("QWidget")) << "Qt's header folders were read";
    std::vector<std::string> breaks;
    for (const Include& include : Includes()) {
        const Layer* from = LayerOf(include.file);
        // Only <…> includes are checked here; project includes are left to the layer test.
        if (!from || include.project)
            continue;
        std::string header = include.target;
        // "QtGui/QImage" becomes "QImage" so it can be looked up in the folder lists; a module
        // prefix also counts by itself below.
        for (const char* module : {"QtGui/", "QtWidgets/"}) {
            if (header.rfind(module, 0) == 0)
                header = header.substr(std::string(module).size());
        }
        const bool isGui = gui.count(header) || include.target.rfind("QtGui/", 0) == 0;
        const bool isWidgets = widgets.count(header) || include.target.rfind("QtWidgets/", 0) == 0;
        // A GUI-free layer rejects both modules, while a widget-free layer rejects only Qt
        // Widgets.
        if ((from->guiFree && (isGui || isWidgets)) || (from->widgetFree && isWidgets))
            breaks.push_back(include.file + " includes <" + include.target + ">");
    }
    EXPECT_EQ(breaks, std::vector<std::string>{});
}

TEST(Layers, AnIncludeAgainstTheTableIsFound)
{
    // The rules themselves, on paths as the sources write them.
    EXPECT_EQ(LayerOf("ui/mainwindow/CKestrovViewerNewDlg.h")->name, "ui");
    EXPECT_EQ(LayerOf("platform/widgets/DialogBuilder.h")->name, "platform/widgets");
    EXPECT_EQ(LayerOf("platformer/X.h"), nullptr);
    // A lower layer may not include a higher one: "hub" may not include "playback".
    EXPECT_FALSE(LayerOf("hub/ApplicationHub.cpp")->uses.count("playback")) << "a lower layer including a higher";
    // "settings" may not include its own sub-layer "settings/dialogs", because sub-layers are
    // separate entries.
    EXPECT_FALSE(LayerOf("settings/SettingsListMap.cpp")->uses.count("settings/dialogs"));
    EXPECT_TRUE(LayerOf("playback/ChannelPane.cpp")->uses.count("recordings"));
}

}  // namespace
