#pragma once
// The program's answers to the common UI layer (the main screen and the item
// services): installed by the core block.
void InstallUiHost();
void RemoveUiHost();
