// The effect hooks of the HSB noise module.
#include "hsbnoise_params.h"
#include "hsbnoise_render.h"
#include "shell/effect_hooks.h"

void AffectedRect(Rect32* affected, const Rect32* filterRect, void*)
{
    *affected = *filterRect;
}
void NeededRects(const Rect32* tile, Rect32* input, Rect32*, void*, int16_t)
{
    *input = *tile;  // the mask rectangle is left to the shell
}
int16_t Begin(void*)
{
    return 0;  // the generator is never reseeded here: every run continues its sequence
}
int16_t Render(RenderArgs* args)
{
    return HsbNoiseRender(args);
}
void End(void*) {}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 0;
    *autoMask = 1;
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return HsbNoiseDefaultParams(record, size);
}
