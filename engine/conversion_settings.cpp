/*
 * Defines the one global settings object, starting from its members' default values.
 */
#include "conversion_settings.h"

ConversionSettings conversionSettings;
