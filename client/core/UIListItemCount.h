#pragma once
// The one list-sizing rule of the client's windows and of the script API: a
// list is given n plain children from its pool (its default item), or gives
// back the children from n on. Not the virtual item count.
namespace fairygui {
class GList;
}

// Nothing for a null list, a negative n or n equal to the child count.
void SetListItemCount(fairygui::GList* list, int n);
