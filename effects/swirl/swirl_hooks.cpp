// The effect hooks of the Swirl module.
#include "shell/effect_hooks.h"
#include "swirl_params.h"
#include "swirl_render.h"

void AffectedRect(Rect32* affected, const Rect32* filterRect, void*)
{
    *affected = *filterRect;
}
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t)
{
    SwirlNeededRects(tile, input, mask, params);
}
int16_t Begin(void* params)
{
    return SwirlBegin(params);
}
int16_t Render(RenderArgs* args)
{
    return SwirlRender(args);
}
void End(void* params)
{
    SwirlEnd(params);
}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 0;
    *autoMask = 1;  // Swirl stays inside the selection: the host masks its result
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return SwirlDefaultParams(record, size);
}
