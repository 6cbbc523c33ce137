// Inside the house: a greeting on the first visit only.
void main( void )
{
  int &version = get_version();
  int &scripts = scripts_used();
  debug("sample: entered the house (engine &version, &scripts scripts)");
  if (&talked == 0)
  {
    say_xy("`4Home, quiet and dry.", 0, 380);
  }
}
