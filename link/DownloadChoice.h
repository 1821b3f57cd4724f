#pragma once
// What the choice dialog asks of a download: the categories besides the
// technical data (which are always fetched) and whether one failed category
// breaks the whole download off.
struct DownloadChoice {
    bool eventAndFault = true;  // 00H, CB4EventAndFault
    bool speed = true;          // 01H, CB4Speed
    bool driver = true;         // 03H, CB4Driver
    bool gps = false;           // 04H, CB4GPS
    bool breakOnFailure = true; // CB4DownloadCheck
};
