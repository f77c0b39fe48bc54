#pragma once
// The cross-promotion adapter: forwards the contract to the cross-promotion view. The store sets use
// the backfill adapter instead; both reach the same view and neither counts as a real ad.
#include "ads/crosspromo/InHouseAdsImplementation.h"
