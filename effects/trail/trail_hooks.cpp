// The effect hooks of the Motion trail module.
#include "shell/effect_hooks.h"
#include "trail_geometry.h"
#include "trail_params.h"
#include "trail_render.h"

void AffectedRect(Rect32* affected, const Rect32* filterRect, void* params)
{
    TrailAffected(affected, filterRect, ReadTrailParams(params));
}
void NeededRects(const Rect32* tile, Rect32* input, Rect32* mask, void* params, int16_t maskMode)
{
    TrailNeeded(input, tile, ReadTrailParams(params));
    if (maskMode != 0)
        *mask = *input;
}
int16_t Begin(void*)
{
    return 0;
}
int16_t Render(RenderArgs* args)
{
    return TrailRender(args);
}
void End(void*) {}
void MaskPolicy(int16_t* drawsOutside, int16_t* autoMask)
{
    *drawsOutside = 1;  // the trail runs out beyond the selection: the shell's two-pass run
    *autoMask = 0;
}
int16_t DefaultParams(void** record, int16_t* size)
{
    return TrailDefaultParams(record, size);
}
