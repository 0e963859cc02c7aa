/*
 * Defines the single settings object that window and runs share.
 */
#include "window_settings.h"

WindowSettings conversionSettings;
