#pragma once
// What the rich-text markup conversion asks of the item service: the name
// colour of an item that a chat line links to. The conversion sits above this
// library and the item service beside it, so the item service installs itself
// here at start-up; without a source no chat item link resolves (the link
// text falls back to the ordinary markup rules).
#include <cstdint>
#include <string>

class IMarkupItemSource {
public:
    virtual ~IMarkupItemSource() = default;
    // The item stored at (row, column) of the chat's linked-item grid: true when
    // that cell holds an item whose template id indexes an existing template
    // with a non-empty name; colourText then receives the item's name colour
    // text ("#rrggbb", the greyed form for flagged items). False otherwise.
    virtual bool FindLinkedItemNameColour(int32_t row, int32_t column, std::string& colourText) = 0;
};

// Main thread only. Null uninstalls.
void SetMarkupItemSource(IMarkupItemSource* source);
IMarkupItemSource* GetMarkupItemSource();
