// The effect hooks of the Glow module.
#include "glow_render.h"
#include "shadow_params.h"
#include "shell/effect_hooks.h"

void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params)
{
    GlowAffectedRect(affected, filterRect, params);
}
// With maskMode 0 the input rectangle is grown by the glow's width and the mask rectangle is not
// written; otherwise the input is the tile itself and the mask is grown.
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode)
{
    GlowNeededRects(tile, input, mask, params, maskMode);
}
// GlowBegin only returns 0: GlowRender makes and frees its buffers within each call.
int16_t Begin(void* params)
{
    return GlowBegin(params);
}
int16_t Render(RenderArgs* args)
{
    return GlowRender(args);
}
void End(void* params)
{
    GlowEnd(params);
}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    GlowMaskPolicy(drawsOutside, autoMask);
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return GlowDefaultParams(record, size);
}
