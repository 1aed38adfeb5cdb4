/*
 * Compares a parsed dialog template with a test's expected table. Both ExpectTemplate overloads
 * turn their table into a TemplateFrame and pass the items on; they differ in where the style
 * comes from, a fixed constant or the table itself.
 */
#include "template_check.h"

#include <gtest/gtest.h>

#include <string>

void ExpectTemplateFrame(const zt::dialog::DialogTemplate& got, const TemplateFrame& want)
{
    EXPECT_EQ(got.caption, want.caption);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.pointSize, 8);
    EXPECT_EQ(got.faceName, "MS Sans Serif");
}

void ExpectTemplateItems(const std::vector<zt::dialog::DialogItem>& got,
                         const std::vector<TemplateItem>& want)
{
    // A differing count ends this function, which keeps got[i] below within range.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const TemplateItem& w = want[i];
        const zt::dialog::DialogItem& g = got[i];
        // Names the item in each failure below, for example "2: BUTTON 1 OK" for the third item.
        SCOPED_TRACE(std::to_string(i) + ": " + w.className + " " + std::to_string(w.id) + " " +
                     (w.text ? w.text : "(a notice line)"));
        EXPECT_EQ(g.id, w.id);
        EXPECT_STRCASEEQ(g.className.c_str(), w.className);
        // The text must be a string and not a resource id, as the comparisons below read it as
        // one.
        EXPECT_FALSE(g.text.isId);
        if (w.text)
            EXPECT_EQ(g.text.text, w.text);
        else
            EXPECT_EQ(g.text.text.rfind("0,", 0), 0u) << "a notice line: " << g.text.text;
        EXPECT_EQ(g.x, w.x);
        EXPECT_EQ(g.y, w.y);
        EXPECT_EQ(g.cx, w.cx);
        EXPECT_EQ(g.cy, w.cy);
        EXPECT_EQ(g.style, w.style);
    }
}

void ExpectTemplate(const zt::dialog::DialogTemplate& got, const SetupTemplate& want)
{
    ExpectTemplateFrame(got, {want.caption, kSetupDialogStyle, want.x, want.y, want.cx, want.cy});
    ExpectTemplateItems(got.items, want.items);
}

void ExpectTemplate(const zt::dialog::DialogTemplate& got, const TemplateCase& want)
{
    ExpectTemplateFrame(got, {want.caption, want.style, want.x, want.y, want.cx, want.cy});
    ExpectTemplateItems(got.items, want.items);
}
