#include "preview.h"

void ShowAboutBox() {}

uint8_t PreviewInterrupt()
{
    return 0;
}

int16_t RenderPreview(PixelBuffer** previewImage)
{
    *previewImage = nullptr;
    return 0;
}

int16_t BuildSourcePreview(PixelBuffer** previewImage)
{
    *previewImage = nullptr;
    return 0;
}

int16_t RunSetupStep(void*, Rect32*, PixelBuffer* previewImage, const Rect32*, const Rect32*, int16_t, HWND)
{
    DeleteBuffer(previewImage);
    return kSetupStepOK;
}
