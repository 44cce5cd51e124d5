#include "GuiTestSupport.h"

TEST_F(CGuiTest, Placeholder) { SUCCEED(); }
