// The lower probe library calls up into the upper one: the layering check must refuse it.
int UpperProbeValue();

int LowerProbeValue()
{
    return UpperProbeValue() + 1;
}
