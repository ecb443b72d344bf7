#pragma once

// Makes the schedule editor's icons reachable under "vlmr:/icons"; safe to call again.
void initScheduleResources();
