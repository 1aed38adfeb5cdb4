// Every picture of the shared resource library, drawn from code so that it can be changed and
// rebuilt. Sizes and frame layouts are those the controls expect.
#pragma once

#include "image.h"

namespace art {

// Textures, 128 by 128, seamless in both directions.
Image BlueTexture();
Image SwirlTexture();

// Shadow-button pictures on a transparent ground.
Image OkButton();       // 54 x 32
Image CancelButton();   // 78 x 20
Image NewButton();      // 32 x 44, a camera
Image DeleteButton();   // 32 x 44, a waste bin
Image AboutOkButton();  // 70 x 44
Image MakerLogo();      // 80 x 69

// Two-frame pictures of the bitmap buttons: up, then held down.
Image AboutPicture();     // 314 x 136
Image AlertPicture();     // 160 x 86
Image QuestionPicture();  // 160 x 86

// Control parts.
Image BevelProfiles();   // 128 x 32, four frames, white ground
Image CheckBoxFrames();  // 180 x 22, six frames, white ground
Image SpriteThumb();     // 18 x 18
Image DialFace();        // 62 x 62
Image DialThumb();       // 16 x 16

// Cursors and the icon, 32 by 32.
Image HandCursor();   // hot spot (8, 2)
Image LightCursor();  // hot spot (4, 4)
Image ClickerIcon();

// Helpers shared by the pictures.
Image Swirled(const Image& picture, double cx, double cy, double radius, double turns);

}  // namespace art
