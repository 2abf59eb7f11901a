// The stage number the player sees (STAGE 1, 2, ... 10, 11, ...): it counts on past the last
// stage while the stages' content comes round again. It is the number nearest to one more than
// the stages won that belongs to the stage being played (the same stage of the list: `number` - 1
// leaves `stage_idx` when divided by the number of stages), and never below stage_idx + 1. The
// count of stages won and the stage index so agree after any write that was cut short between
// them, and a player who has won 12 of 10 stages and retries the third plays STAGE 13.
#pragma once

int ShownStageNumber(int stages_won, int stage_idx, int stage_count);
