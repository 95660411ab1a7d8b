#pragma once

class ZelkPresetSystem
{
};
