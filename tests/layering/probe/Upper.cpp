// Defines what the lower probe library wrongly uses.
int UpperProbeValue()
{
    return 41;
}
