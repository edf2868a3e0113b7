#pragma once
// The lengths of the program's only timers: the splash window's two and the login animation's.
// Tests shorten them.
namespace payments {

struct UiTimings {
    int splashPicturesMs = 2500;  // frmStart: hides the picture frame
    int splashMainMs = 2000;      // frmStart: then shows the main window and closes
    int loginAnimationMs = 1000;  // FormLoginAVI: closes itself
};

UiTimings& uiTimings();

}  // namespace payments
