-- The advance accounts payments name join the chart of accounts where it lacks them: a payment now posts
-- its advance on the account it names (doc.conts_avans), and every account a posting names is in the chart.
-- Transforms: conts. A synthetic account a document names as its advance account and the chart does not
-- hold is added, under its name in the Romanian chart for the advance accounts (4091, 4092, 419), else as
-- "Cont de avansuri <account>" to be named by the accountant; no other account is touched.
insert into conts (conts, den_conts, tip_conts, prez_sold_bal, clasa_conts)
select a.conts,
       case a.conts
           when '4091' then 'Furnizori - debitori pentru cumparari de bunuri'
           when '4092' then 'Furnizori - debitori pentru prestari de servicii'
           when '419' then 'Clienti - creditori'
           else 'Cont de avansuri ' || a.conts
       end,
       case when a.conts like '409%' then 'Activ' when a.conts = '419' then 'Pasiv' else 'Bifunctional' end,
       case when a.conts like '409%' then 'D' when a.conts = '419' then 'C' else 'B' end,
       'Financiar'
  from (select distinct d.conts_avans as conts from doc d where d.conts_avans is not null) a
 where not exists (select 1 from conts c where c.conts = a.conts);
