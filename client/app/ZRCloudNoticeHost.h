#pragma once
// The program's answers to the resource connections' failure boxes: installed
// by the core block.
void InstallCloudNoticeHost();
void RemoveCloudNoticeHost();
