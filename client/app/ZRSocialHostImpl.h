#pragma once
// The program's side of the social services (relations, player marks, chat
// records): installed by the core block with the item host.
void InstallSocialHost();
void RemoveSocialHost();
