// The local time as the text ZQ_CMD_LOCAL_TIME_TEXT answers.
#ifndef QUOR_APP_LOCAL_TIME_TEXT_H
#define QUOR_APP_LOCAL_TIME_TEXT_H

#include "quor/time.h"

namespace quor {

// "year-month-day hour:minute:second" without zero padding, in a new block of 50 bytes;
// null without memory.
char* NewLocalTimeText(const ZqSystemTime& time);

}  // namespace quor

#endif
