/*
 * Shows the About box and returns once it has been closed.
 */
#pragma once

void AboutBox();
